# The engine's layers, bottom first, and what each may use. One table for both the
# build (each layer is a library linked only to these) and the layer check test.
set(TILIORA_ENGINE_LAYERS base routine core tween platform audio ui render app testing)
set(TILIORA_LAYER_USES_base     "")
set(TILIORA_LAYER_USES_routine  base)
set(TILIORA_LAYER_USES_core     base routine)
set(TILIORA_LAYER_USES_tween    base routine core)
set(TILIORA_LAYER_USES_platform base routine)
set(TILIORA_LAYER_USES_audio    base routine platform)
set(TILIORA_LAYER_USES_ui       base routine core tween platform)
set(TILIORA_LAYER_USES_render   base routine core tween platform ui)
set(TILIORA_LAYER_USES_app      base routine core tween platform audio ui render)
set(TILIORA_LAYER_USES_testing  base routine core tween platform audio ui render app)
