// Canvas: hooking the drawing into the frame and skipping frames in which nothing changed.
#include "engine/render/Canvas.h"

#include "engine/core/Application.h"
#include "engine/platform/Resources.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/RenderTarget.h"

namespace engine {

Canvas::Canvas(Application& app, RenderTarget& target, Options options)
    : app_(app),
      target_(target),
      background_(options.background),
      bandBackdrop_(std::move(options.bandBackdrop)),
      disk_(options.rasterCache),
      fonts_(std::make_unique<FontLibrary>(options.fonts ? std::move(*options.fonts)
                                                         : FontLibrary::ManifestFromResources(),
                                           FontFileCache(options.fontCache))),
      renderer_(std::make_unique<Renderer>(
          target.Sdl(), *fonts_,
          SpriteManifest::Load(options.spriteFolder.empty() ? Resources::Root() / "Sprites" : options.spriteFolder))),
      space_(target.PixelWidth(), target.PixelHeight(), target.FrameWidth()) {
    renderer_->Sprites().SetDiskCache(&disk_);
    previousMeasurer_ = TextMeasurer::Current();
    TextMeasurer::SetCurrent(fonts_.get());
    SyncSize();
    inputSystem_ = app_.AddSystem(FramePhase::Input, [this](float) { SyncSize(); });
    if (options.drawEachFrame) drawSystem_ = app_.AddSystem(FramePhase::Draw, [this](float) { DrawIfChanged(); });
}

Canvas::~Canvas() {
    app_.RemoveSystem(inputSystem_);
    if (drawSystem_ != 0) app_.RemoveSystem(drawSystem_);
    if (TextMeasurer::Current() == fonts_.get()) TextMeasurer::SetCurrent(previousMeasurer_);
}

void Canvas::SyncSize() {
    const CanvasSpace now(target_.PixelWidth(), target_.PixelHeight(), target_.FrameWidth());
    if (!(now == space_)) invalid_ = true;
    space_ = now;
    // The root first, so whoever lays out again on a change of shape reads the new canvas.
    space_.ApplyTo(app_.GetScene());
    app_.SetScreenSize(space_.PixelWidth(), space_.PixelHeight());
}

bool Canvas::DrawIfChanged() {
    SyncSize();
    const bool changed = builder_.Rebuild(app_.GetScene(), space_, list_);
    const bool redraw = target_.TakeRedrawRequest();
    if (!changed && !redraw && !invalid_) {
        lastFrame_ = {};
        ++framesSkipped_;
        return false;
    }
    const bool whole = redraw || invalid_;
    invalid_ = false;
    // Something moved: the loop looks again next frame, in case it goes on moving.
    app_.LookAgain();
    target_.BeginFrame();
    parts_.clear();
    if (target_.KeepsLastFrame()) {
        renderer_->Measure(list_, footprints_);
        const PixelRect view{0, 0, space_.PixelWidth(), space_.PixelHeight()};
        const bool partial = damage_.Update(list_, footprints_, view, parts_) && !whole;
        int64_t area = 0;
        for (const PixelRect& r : parts_) area += static_cast<int64_t>(r.w) * r.h;
        // Most of the view changed: one whole draw is cheaper than many clipped ones.
        if (partial && area * 10 < static_cast<int64_t>(view.w) * view.h * 6) {
            if (parts_.empty()) {
                lastFrame_ = {};
                ++framesSkipped_;
                return false;
            }
            if (UseLayer()) {
                renderer_->DrawPartsOnLayer(list_, footprints_, parts_);
            } else {
                renderer_->DrawParts(list_, footprints_, parts_, background_);
            }
            target_.PresentParts(parts_);
            lastFrame_ = renderer_->Stats();
            ++framesDrawn_;
            return true;
        }
        parts_.clear();
    } else {
        damage_.Forget();
    }
    // Drawn whole: the layer would have to be drawn whole too; it is made again when
    // the screen settles into drawing parts.
    renderer_->DropLayer();
    layerDamage_.Forget();
    // The bands beside a narrowed view are drawn only here: a frame drawn in parts
    // touches the view alone, so they keep their picture until the next whole frame.
    renderer_->Draw(list_, background_, &space_, bandBackdrop_);
    target_.Present();
    lastFrame_ = renderer_->Stats();
    ++framesDrawn_;
    return true;
}

} // namespace engine

namespace engine {

bool Canvas::UseLayer() {
    // The start of the list shared with the last frame, ended where no clip is open.
    size_t end = 0;
    int depth = 0;
    for (size_t i = 0; i < damage_.SharedPrefix() && i < list_.size(); ++i) {
        if (list_[i].op == DrawOp::PushClip) ++depth;
        if (list_[i].op == DrawOp::PopClip) --depth;
        if (depth == 0) end = i + 1;
    }
    const bool settled = end > 0 && end == lastPrefixEnd_;
    lastPrefixEnd_ = end;
    // What moves is a few commands at the end of the list; a change deeper in it (a
    // socket lit as a piece passes) is drawn into the layer in its own parts.
    constexpr size_t kMaxTail = 64;
    if (!renderer_->HasLayer()) {
        if (!settled || list_.size() - end > kMaxTail) return false;
        layerTail_ = list_.size() - end;
    }
    const size_t count = list_.size() >= layerTail_ ? list_.size() - layerTail_ : 0;
    depth = 0;
    for (size_t i = 0; i < count; ++i) {
        if (list_[i].op == DrawOp::PushClip) ++depth;
        if (list_[i].op == DrawOp::PopClip) --depth;
    }
    if (count == 0 || depth != 0) {
        renderer_->DropLayer();
        layerDamage_.Forget();
        return false;
    }
    layerList_.assign(list_.begin(), list_.begin() + static_cast<std::ptrdiff_t>(count));
    const std::vector<PixelRect> layerFootprints(footprints_.begin(),
                                                 footprints_.begin() + static_cast<std::ptrdiff_t>(count));
    const PixelRect view{0, 0, space_.PixelWidth(), space_.PixelHeight()};
    const bool partial = layerDamage_.Update(layerList_, layerFootprints, view, layerParts_) && renderer_->HasLayer();
    bool ok = true;
    if (!partial) {
        ok = renderer_->BuildLayer(list_, count, view.w, view.h, background_);
        if (ok) ++layersBuilt_;
    } else if (!layerParts_.empty()) {
        ok = renderer_->UpdateLayer(list_, footprints_, count, layerParts_, background_);
    } else {
        ok = renderer_->UpdateLayer(list_, footprints_, count, {}, background_);
    }
    target_.BeginFrame(); // drawing into the layer reset the window's view
    if (!ok) layerDamage_.Forget();
    return ok;
}

void Canvas::DrawNow() {
    invalid_ = true;
    DrawIfChanged();
}

} // namespace engine
