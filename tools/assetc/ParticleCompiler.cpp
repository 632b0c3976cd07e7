/*
 * Turns a JSON object into a particle record by reducing each field to a double and storing it by
 * name. Texts are tried as a blend name, then as a colour, and last as an expression. The first
 * value that cannot be read or stored throws, so the caller never gets a half-filled entry.
 */
#include "ParticleCompiler.h"

#include <cstdlib>
#include <stdexcept>

#include "Canvas.h"
#include "Files.h"
#include "Template.h"

namespace {

// False is no error here; the caller then tries the text as an expression. Red moves to the lowest
// byte: "#FFE066FF" becomes 0xFF66E0FF, which a double holds exactly.
bool ParseColour(const std::string& Text, double& Value) {
    if (Text.size() != 9 || Text[0] != '#') return false;
    char* end = nullptr;
    unsigned long rgba = std::strtoul(Text.c_str() + 1, &end, 16);
    if (*end != '\0') return false;
    uint32_t r = (rgba >> 24) & 255, g = (rgba >> 16) & 255, b = (rgba >> 8) & 255, a = rgba & 255;
    Value = static_cast<double>(r | (g << 8) | (b << 16) | (a << 24));
    return true;
}

}  // namespace

ParticleEntry LoadParticle(const std::string& Path) {
    nlohmann::json j = ReadJsonFile(Path);
    if (!j.is_object()) throw std::runtime_error(Path + ": not an object");
    ParticleEntry e;
    // Without a slash, npos + 1 wraps to 0 and the whole path is the base name.
    std::string base = Path.substr(Path.find_last_of('/') + 1);
    if (base.size() > 5 && base.compare(base.size() - 5, 5, ".json") == 0) base.resize(base.size() - 5);
    e.Key = j.value("key", base + ".pss");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& name = it.key();
        if (name == "key" || name == "comment") continue;
        double v = 0;
        if (it->is_number()) {
            v = it->get<double>();
        } else if (it->is_boolean()) {
            v = it->get<bool>() ? 1 : 0;
        } else if (it->is_string()) {
            std::string s = it->get<std::string>();
            if (s == "opaque") v = fxOpaque;
            else if (s == "blend") v = fxBlend;
            else if (s == "add") v = fxAdd;
            else if (!ParseColour(s, v)) {
                try {
                    v = EvalExpression(s, {}).Number;
                } catch (const std::exception& ex) {
                    throw std::runtime_error(Path + ": " + name + ": " + ex.what());
                }
            }
        } else {
            throw std::runtime_error(Path + ": " + name + ": a number or a text");
        }
        // SetParticleField judges both name and value, so a misspelt field stops the build.
        if (!SetParticleField(e.Record, name, v))
            throw std::runtime_error(Path + ": '" + name + "' is not a field, or its value does not fit");
    }
    return e;
}
