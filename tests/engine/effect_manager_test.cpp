// The effect manager around a layer's drawing.

#include "render_fixture.h"

#include "engine/effect_manager.h"
#include "engine/layer.h"
#include "engine/particle_system.h"

#include <vector>

namespace engine::test {
namespace {

// A layer whose drawing is wrapped by a manager, as the table and the menu do it.
class WrappedLayer : public Layer {
public:
    // Not owned here; the fixture holds the reference. It must be set before the layer is drawn,
    // since visit uses it without a check.
    EffectManager* manager = nullptr;
    // The layer's whole subtree is visited between begin and end, so the manager can put its
    // effects over it. Both calls get the layer's own global z order.
    void visit(Renderer& renderer, const AffineTransform& parentWorld) override {
        manager->begin(renderer, getGlobalZOrder());
        Layer::visit(renderer, parentWorld);
        manager->end(renderer, getGlobalZOrder());
    }
};

class EffectManagerTest : public render_test::RenderTest {
protected:
    EffectManagerTest() : manager(EffectManager::create({480, 320})) {
        layer = createInitialized<WrappedLayer>();
        layer->manager = manager;
        root = withContent(layer);
    }

    // A blue rectangle with a green square over it, in `layer` under a new root.
    static RefPtr<Node> withContent(Layer* layer) {
        // The new root owns the layer, so the caller must keep the returned reference for as long
        // as it uses the layer.
        RefPtr<Node> root = Node::create();
        root->addChild(layer);
        layer->addChild(LayerColor::create({0, 0, 255, 255}, 200, 100));
        LayerColor* front = LayerColor::create({0, 255, 0, 255}, 50, 50);
        front->setPosition(150, 50);
        layer->addChild(front);
        return root;
    }

    // Copies the surface, since the next draw changes it. The pitch is the full length of a row in
    // bytes, any padding included.
    std::vector<std::uint8_t> pixels() const {
        const SDL_Surface* s = target->surface();
        const auto* bytes = static_cast<const std::uint8_t*>(s->pixels);
        return {bytes, bytes + s->pitch * s->h};
    }

    RefPtr<EffectManager> manager;
    WrappedLayer* layer = nullptr;
    RefPtr<Node> root;
};

TEST_F(EffectManagerTest, AnEmptyManagerLeavesTheDrawingUnchanged) {
    EXPECT_EQ(manager->getViewSize(), (Size{480, 320}));
    RefPtr<Node> plain = withContent(Layer::create());
    draw(*plain);
    const auto expected = pixels();
    const auto expectedStats = target->renderer().lastFrameStats();
    // Without some green in the picture, two blank frames would compare as equal and prove
    // nothing.
    ASSERT_GT(inkOf({0, 255, 0}).count, 0);

    manager->update(0.5f);
    draw(*root);
    EXPECT_EQ(pixels(), expected);
    // Equal pixels could still hide extra work, so the wrapped drawing must also cost the same
    // calls and triangles.
    EXPECT_EQ(target->renderer().lastFrameStats().geometryCalls, expectedStats.geometryCalls);
    EXPECT_EQ(target->renderer().lastFrameStats().triangles, expectedStats.triangles);
}

TEST_F(EffectManagerTest, AnEffectIsMovedByUpdateAndDrawnOverTheLayer) {
    ParticleSystem* effect = ParticleSystem::createWithTotalParticles(1);
    effect->setTexture(render_test::makeTexture(1, 1, {{255, 255, 255, 255}}));
    effect->setEmissionRate(100);
    effect->setLife(10);
    effect->setStartSize(10);
    effect->setStartColor({1, 0, 0, 1});
    effect->setEndColor({1, 0, 0, 1});
    effect->setPosition(175, 75);  // over the green square
    manager->addEffect(effect);
    // Adding the same effect twice must keep a single entry, or it would be updated and drawn
    // twice.
    manager->addEffect(effect);
    EXPECT_EQ(manager->getEffectCount(), 1u);

    draw(*root);
    EXPECT_EQ(inkOf({255, 0, 0}).count, 0) << "nothing emitted before update";

    // At 100 a second, 0.05 s is time for several particles, but the total of 1 allows just one.
    // It is 10 wide and centred on (175, 75), so it covers columns 170 to 179 and rows from 320 -
    // 80 = 240, hiding 100 of the 2500 green pixels.
    manager->update(0.05f);
    draw(*root);
    EXPECT_EQ(inkOf({255, 0, 0}), filled(170, 240, 10, 10));
    EXPECT_EQ(inkOf({0, 255, 0}).count, 50 * 50 - 100);

    manager->removeEffect(effect);
    draw(*root);
    EXPECT_EQ(inkOf({255, 0, 0}).count, 0);
}

}  // namespace
}  // namespace engine::test
