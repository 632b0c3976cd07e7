// Which drawing path a machine gets, and the probe that reads its OpenGL
// renderer string in a process of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Device.h"

namespace {

TEST(DrawingChoice, RendererStringsAndSettingsPickThePath) {
    struct Case {
        const char* Forced;  // SDL_RENDER_DRIVER
        const char* Video;   // SDL's video driver
        const char* Gl;      // what the probe finds
        bool Software;
        const char* Driver;
        bool Probed;
    };
    const Case cases[] = {
        // A forced driver wins without a probe, whatever the machine has.
        {"software", "x11", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", true, "", false},
        {"Software", "x11", "", true, "", false},
        {"opengl", "x11", "llvmpipe (LLVM 15.0.6, 256 bits)", false, "opengl", false},
        {"opengles2", "offscreen", "", false, "opengles2", false},
        // No GPU can be behind these video drivers: no probe.
        {"", "offscreen", "AMD Radeon RX 580", true, "", false},
        {"", "dummy", "", true, "", false},
        // Otherwise the probe decides.
        {"", "x11", "", true, "", true},
        {"", "x11", "llvmpipe (LLVM 15.0.6, 256 bits)", true, "", true},
        {"", "wayland", "Gallium 0.4 on softpipe", true, "", true},
        {"", "x11", "Software Rasterizer", true, "", true},
        {"", "x11", "Mesa X11 swrast", true, "", true},
        {"", "x11", "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false, "", true},
        {"", "x11", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false, "", true},
        {"", "wayland", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false, "", true},
    };
    for (const Case& c : cases) {
        bool probed = false;
        const TDrawingChoice d = ChooseDrawing(c.Forced, c.Video, [&] {
            probed = true;
            return std::string(c.Gl);
        });
        const std::string what = std::string(c.Forced) + " / " + c.Video + " / " + c.Gl;
        EXPECT_EQ(d.Software, c.Software) << what;
        EXPECT_EQ(d.Driver, c.Driver) << what;
        EXPECT_EQ(probed, c.Probed) << what;
        EXPECT_FALSE(d.Reason.empty()) << what;
    }
}

std::string probe(const std::string& Script, int TimeoutMs = 5000) {
    return ProbeGlRenderer({"/bin/sh", "-c", Script}, TimeoutMs);
}

// The probe takes the first line of what the probing program prints, and
// nothing from a program that fails, cannot start or does not end in time.
TEST(DrawingChoice, ProbeTakesOneLineFromAProgramThatEndsWell) {
    EXPECT_EQ(probe("printf 'llvmpipe (LLVM 15.0.6, 256 bits)\\nmore\\n'"), "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(probe("printf 'AMD\\001 Radeon\\033'"), "AMD Radeon");
    EXPECT_EQ(probe("echo; echo llvmpipe"), "");
    EXPECT_EQ(probe("echo llvmpipe; exit 3"), "");
    EXPECT_EQ(probe("echo llvmpipe; kill -9 $$"), "");
    EXPECT_EQ(probe("echo llvmpipe >&2"), "");
    EXPECT_EQ(ProbeGlRenderer({"/nonexistent/probe"}), "");
    EXPECT_EQ(probe("head -c 100000 /dev/zero | tr '\\0' x").size(), 255u);
}

TEST(DrawingChoice, ProbeThatHangsIsStoppedAtItsTimeLimit) {
    for (const char* script : {"exec sleep 30", "echo llvmpipe; exec sleep 30"}) {
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(probe(script, 200), "") << script;
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10)) << script;
    }
}

// The game's binary given the probe flag probes and exits instead of starting
// the game (which would run until stopped).
TEST(DrawingChoice, GameBinaryAnswersTheProbeFlagAndExits) {
    const std::string game = std::string(TALLOWICK_RUN_DIR) + "/tallowick";
    EXPECT_EQ(probe("out=$(\"" + game + "\" " + kGlProbeFlag + "); echo \"exit $?\"", 30000), "exit 0");
}

}  // namespace
