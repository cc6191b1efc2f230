// Pointer input on a board-sized screen: one hit test, and a whole drag of a piece from socket to socket.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"

namespace {

// Drops somewhere and drags itself along, like the board's pieces and sockets.
class Piece : public engine::Component,
              public engine::IBeginDragHandler,
              public engine::IDragHandler,
              public engine::IEndDragHandler,
              public engine::IPointerDownHandler {
public:
    void OnPointerDown(engine::PointerEventData&) override {}
    void OnBeginDrag(engine::PointerEventData&) override {}
    // The piece's position is set straight to the pointer's, with no grab offset kept, so each
    // move event changes a node's place in the tree.
    void OnDrag(engine::PointerEventData& d) override { GetNode().SetWorldPosition(d.position); }
    // Zero is the piece's place relative to its own socket. Going back there restores the layout,
    // so the next drag's press at the first socket finds the piece again.
    void OnEndDrag(engine::PointerEventData&) override { GetNode().Rect().anchoredPosition = {0, 0}; }
};
class Socket : public engine::Component, public engine::IDropHandler {
public:
    void OnDrop(engine::PointerEventData&) override { ++drops; }
    int drops = 0;
};

// Three hidden screens of 60 nodes, then a board of 61 sockets, each with a piece
// holding six line images that do not catch the pointer: about 750 nodes.
struct BoardScene {
    engine::Scene scene;
    std::vector<engine::Node*> sockets;

    BoardScene() {
        scene.Root().Rect().sizeDelta = {1080, 1920};
        for (int s = 0; s < 3; ++s) {
            engine::Node& screen = scene.CreateNode("screen");
            for (int i = 0; i < 60; ++i) screen.CreateChild("item").AddComponent<engine::Image>();
            screen.SetActive(false);
        }
        engine::Node& board = scene.CreateNode("board");
        board.Rect().sizeDelta = {1000, 1000};
        // The turn applies to the sockets under the board too, so the benchmarks take their points
        // from WorldPosition, not from the grid numbers below.
        board.Rect().angle = 30;
        for (int i = 0; i < 61; ++i) {
            engine::Node& socket = board.CreateChild("socket");
            // Nine sockets to a row, 110 apart, which leaves gaps of 10 between squares of 100.
            // Socket 0 lands at (-440, -330), socket 30 at (-110, 0) and socket 60 at (220, 330);
            // the seventh row holds only seven.
            socket.Rect().anchoredPosition = {static_cast<float>(i % 9) * 110 - 440,
                                              static_cast<float>(i / 9) * 110 - 330};
            socket.Rect().sizeDelta = {100, 100};
            socket.AddComponent<engine::Image>();
            socket.AddComponent<Socket>();
            engine::Node& piece = socket.CreateChild("piece");
            piece.Rect().sizeDelta = {96, 96};
            piece.AddComponent<engine::Image>();
            piece.AddComponent<Piece>();
            for (int l = 0; l < 6; ++l) piece.CreateChild("line").AddComponent<engine::Image>().raycastTarget = false;
            // Only pointers are kept here; the nodes belong to the scene, so they are usable as
            // long as this BoardScene lives.
            sockets.push_back(&socket);
        }
    }
};

void BM_HitTest(benchmark::State& state) {
    BoardScene s;
    auto& events = engine::EventSystem::Get(s.scene);
    const engine::Vec2 point = s.sockets[30]->WorldPosition();
    for (auto _ : state) benchmark::DoNotOptimize(events.Raycast(point));
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

void BM_DragPieceAcrossTheBoard(benchmark::State& state) {
    BoardScene s;
    auto& events = engine::EventSystem::Get(s.scene);
    const engine::Vec2 from = s.sockets[0]->WorldPosition(), to = s.sockets[60]->WorldPosition();
    long drags = 0;
    // Read after the scene is built, so the figure covers the drags alone and not the nodes and
    // components made for them.
    const long long before = gAllocations;
    for (auto _ : state) {
        events.PointerDownWorld(from);
        // The press was at step 0, so the moves start at 1/20 of the way and the twentieth lands
        // exactly on the release point.
        for (int i = 1; i <= 20; ++i) events.PointerMoveWorld(engine::Lerp(from, to, static_cast<float>(i) / 20));
        events.PointerUpWorld(to);
        ++drags;
    }
    // The guard avoids a division by zero when the loop has not run.
    state.counters["allocs_per_drag"] = drags ? static_cast<double>(gAllocations - before) / static_cast<double>(drags)
                                              : 0;
}
BENCHMARK(BM_DragPieceAcrossTheBoard)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
