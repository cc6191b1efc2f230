# The game's layers, bottom first, and what each folder may use of the game (each row names
# only folders before it; every folder may use the engine but its test harness). One table for
# both the build (each folder is a library linked only to these, game/CMakeLists.txt) and the
# layer check test (cmake/LayerCheck.cmake). A part that must reach one above it goes through
# an interface it owns, registered in the scene's services by the composition root (root/).
set(TILIORA_GAME_LAYERS
    device base records puzzle config views progress services audio widgets ads economy
    notifications sync topbar board settings menus play panels mainmenu root gallery)
set(TILIORA_GAME_LAYER_USES_device        "")
set(TILIORA_GAME_LAYER_USES_base          device)
set(TILIORA_GAME_LAYER_USES_records       "")
set(TILIORA_GAME_LAYER_USES_puzzle        records)
set(TILIORA_GAME_LAYER_USES_config        base records)
set(TILIORA_GAME_LAYER_USES_views         base)
set(TILIORA_GAME_LAYER_USES_progress      base records puzzle config views)
set(TILIORA_GAME_LAYER_USES_services      device base progress)
set(TILIORA_GAME_LAYER_USES_audio         base)
set(TILIORA_GAME_LAYER_USES_widgets       base)
set(TILIORA_GAME_LAYER_USES_ads           base config views services)
set(TILIORA_GAME_LAYER_USES_economy       base config views progress services)
set(TILIORA_GAME_LAYER_USES_notifications device base config economy)
set(TILIORA_GAME_LAYER_USES_sync          device base records views progress services)
set(TILIORA_GAME_LAYER_USES_topbar        base views progress economy)
set(TILIORA_GAME_LAYER_USES_board         base puzzle views progress ads)
set(TILIORA_GAME_LAYER_USES_settings      base views services audio widgets sync topbar)
set(TILIORA_GAME_LAYER_USES_menus         base puzzle config views progress services economy topbar)
set(TILIORA_GAME_LAYER_USES_play          base puzzle config views progress services topbar board)
set(TILIORA_GAME_LAYER_USES_panels        base config views progress services ads economy board menus play)
set(TILIORA_GAME_LAYER_USES_mainmenu      base views progress services ads topbar board settings menus)
set(TILIORA_GAME_LAYER_USES_root          base config views progress services audio widgets ads economy notifications sync settings menus play panels mainmenu)
set(TILIORA_GAME_LAYER_USES_gallery       base views root)
