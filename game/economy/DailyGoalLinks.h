// DailyGoalLinks: what the crown popup asks of the pack menus (the pack's picture), with a stand-in.
#pragma once

namespace engine {
class Node;
class Services;
} // namespace engine
class PackInfo;

// A hand-over of the scene, looked up as `scene.Services().Find<IPackPicture>()`; the
// pack menu's styler registers the real one with `Set`.
class IPackPicture {
public:
    virtual ~IPackPicture() = default;
    // Dresses `picture` (a node of the popup, sized by it) as the pack's picture;
    // `forceLocked` draws it as a locked pack.
    virtual void SetStyle(engine::Node& picture, const PackInfo& pack, bool forceLocked) = 0;
};

// Sets the stand-in where nothing has set the hand-over yet.
void RegisterDailyGoalStandIns(engine::Services& services);

// Until the pack menus are in the build: a lily-pad medallion with the pack's name.
class PackPictureStandIn : public IPackPicture {
public:
    void SetStyle(engine::Node& picture, const PackInfo& pack, bool forceLocked) override;
};
