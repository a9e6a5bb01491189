// The frame signature changes with everything a frame shows and with nothing
// else, so a front end keeps a frame only when it would draw the same pixels.
#include <functional>
#include <gtest/gtest.h>
#include <shell/frame_signature.hpp>
#include <support/test_game.hpp>

namespace {

using namespace platform;

// Boots the menu, adds one probe of each drawable kind, then alters one shown value at a time and
// puts it back. Each change must move the signature away from base and each undo must bring back
// exactly base, so the signature has to follow the present state and not how the scene got there.
// The cases share the same probes and run in order, so an undo that restores too little also
// upsets the cases after it.
TEST(FrameSignature, ChangesWithWhatIsShownOnly) {
    testing_support::TestGame game;
    game.start(content::scene::menu.index);
    // The idle check needs a menu that has stopped changing, so it gets sixty frames before the
    // first signature.
    game.frames(60);
    Scene& scene = *game.game->scenes().loaded().front();
    auto sig = [&] { return shell::frame_signature(game.game->scenes()); };
    std::uint64_t idle = sig();
    game.frames(1);
    ASSERT_EQ(sig(), idle) << "an idle menu changed between two frames";

    auto& sprite = scene.add<SpriteRenderer>("probe_sprite");
    auto& mesh = scene.add<MeshRenderer>("probe_mesh");
    auto& t3 = scene.add<Text3D>("probe_text3d");
    auto& text = scene.add<Text>("probe_text");
    auto& button = scene.add<Button>("probe_button");
    Picture probe_picture;
    probe_picture.name = "probe";
    Picture& pic = scene.add_picture(probe_picture);
    Material probe_material;
    probe_material.name = "probe";
    Material& mat = scene.add_material(probe_material);
    // The picture is shared by the sprite and the button, while the material hangs on the mesh
    // alone. The cases edit pic and mat, the references the scene returned, not the local probe
    // objects.
    sprite.picture = &pic;
    button.picture = &pic;
    mesh.material = &mat;
    t3.text = text.text = "probe";
    std::uint64_t base = sig();
    EXPECT_NE(base, idle) << "new objects do not show";

    // Most undos write the starting value as a literal, such as 1 for a scale or 40 for the font
    // size, so they must follow if a default changes. The lambdas hold references to the probes;
    // only the backdrop's undo carries a copy, taken while the array is built and so before any
    // case has run.
    struct Case {
        const char* what;
        std::function<void()> change, undo;
    } cases[] = {
        {"position", [&] { sprite.local_position.x += 1; }, [&] { sprite.local_position.x -= 1; }},
        {"scale", [&] { mesh.local_scale.y = 2; }, [&] { mesh.local_scale.y = 1; }},
        {"hidden", [&] { hide(text); }, [&] { show(text); }},
        {"inactive", [&] { button.active = false; }, [&] { button.active = true; }},
        {"size", [&] { button.size.x = 3; }, [&] { button.size.x = 1; }},
        {"sprite colour", [&] { sprite.color.g = 0.5f; }, [&] { sprite.color.g = 1; }},
        {"sprite off", [&] { sprite.enabled = false; }, [&] { sprite.enabled = true; }},
        {"picture fill", [&] { pic.fill.r = 0.2f; }, [&] { pic.fill.r = 1; }},
        {"picture glyph", [&] { pic.glyph = "+"; }, [&] { pic.glyph.clear(); }},
        {"material accent", [&] { mat.accent.b = 0; }, [&] { mat.accent.b = 1; }},
        {"material look", [&] { mat.look = Look::Stripes; }, [&] { mat.look = Look::Plain; }},
        {"no material", [&] { mesh.material = nullptr; }, [&] { mesh.material = &mat; }},
        {"text", [&] { text.text = "other"; }, [&] { text.text = "probe"; }},
        {"bold", [&] { text.bold = true; }, [&] { text.bold = false; }},
        {"align", [&] { text.align = Align::Left; }, [&] { text.align = Align::Center; }},
        {"text size", [&] { text.font_size = 20; }, [&] { text.font_size = 40; }},
        {"outline", [&] { t3.outlined = true; }, [&] { t3.outlined = false; }},
        {"world text", [&] { t3.text = "x"; }, [&] { t3.text = "probe"; }},
        {"button colour", [&] { button.color.a = 0.5f; }, [&] { button.color.a = 1; }},
        {"backdrop", [&] { scene.clear_color.r = 0.3f; },
         [&, c = scene.clear_color] { scene.clear_color = c; }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_NE(sig(), base) << c.what;
        c.undo();
        EXPECT_EQ(sig(), base) << c.what << " undone";
    }
}

} // namespace
