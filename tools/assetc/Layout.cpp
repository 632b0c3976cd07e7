// assetc layout LAYOUT.json OUT.zqk ARCHIVE...: compiles a layout source
// (Layout.h) into the GUI layout file; picture and font names are looked up in
// the archives (images of the first, fonts of all, in the game's load order).
#include "Layout.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include "Commands.h"
#include "Files.h"
#include "GfxDb.h"
#include "GfxImages.h"
#include "GuiRegistry.h"
#include "GuiTaskbar.h"

using Json = nlohmann::ordered_json;

namespace {

// Returns the zero-based position of the first match, so of two equal names the earlier one wins.
// A name that is not found throws, with What saying which kind of name it was.
int positionOf(const std::vector<std::string>& List, const std::string& Name, const char* What) {
    for (std::size_t i = 0; i < List.size(); ++i)
        if (SameText(List[i], Name)) return static_cast<int>(i);
    throw std::runtime_error(std::string("unknown ") + What + " \"" + Name + "\"");
}

// Takes one to eight digits without any prefix, so the value fits 32 bits. The characters are
// checked first because stoul alone would skip leading spaces, accept a sign and stop quietly at
// the first bad character.
uint32_t hexDigits(const std::string& S) {
    if (S.empty() || S.size() > 8 || S.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::runtime_error("bad colour \"" + S + "\"");
    return static_cast<uint32_t>(std::stoul(S, nullptr, 16));
}

// 0xAABBGGRR from a number, "0xAABBGGRR", "#RRGGBB", "#AARRGGBB" or { "image": name }.
uint32_t colourOf(const Json& V, const LayoutNames& N) {
    // The position itself is stored where the colour would be, for fills that take images.
    if (V.is_object() && V.contains("image")) return uint32_t(positionOf(N.Images, V["image"].get<std::string>(), "image"));
    // Going through 64 bits keeps the bit pattern for both signs: 4294967295 and -1 both become
    // 0xFFFFFFFF.
    if (V.is_number_integer()) return static_cast<uint32_t>(V.get<int64_t>());
    if (!V.is_string()) throw std::runtime_error("bad colour " + V.dump());
    const std::string s = V.get<std::string>();
    // This form is already in the result's byte order, so nothing is swapped. Short texts are
    // filled with zeros on the left: "0xFF" is 0x000000FF, red with alpha 0.
    if (s.rfind("0x", 0) == 0 || s.rfind("0X", 0) == 0) return hexDigits(s.substr(2));
    // The '#' forms have red before blue, so those two bytes change places, and six digits get
    // full alpha. "#FF8000" splits into r FF, g 80, b 00 and comes out as 0xFF0080FF.
    if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
        const uint32_t v = hexDigits(s.substr(1));
        const uint32_t a = s.size() == 9 ? v >> 24 : 0xFF;
        const uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
        return a << 24 | b << 16 | g << 8 | r;
    }
    throw std::runtime_error("bad colour \"" + s + "\"");
}

// What the game's own classes take: a text is a colour only where the class's
// property of that name is a colour.
class PropertyTypes {
public:
    // Asks a live control of the class, created at the first question and kept in the map for
    // later ones. When no control can be created or the property is not found the answer is false,
    // so setProperty stores the text as plain text.
    bool IsColour(const std::string& ClassName, const std::string& Property) {
        TGuiControl*& c = prototypes_[ClassName];
        if (!c) c = GuiRegistry().CreateControl(ClassName, &root_);
        const int i = c ? c->IndexOfProperty(Property) : -1;
        return i >= 0 && c->Properties()[std::size_t(i)].PropType == ptColor;
    }

private:
    TGuiTaskbar root_;
    std::map<std::string, TGuiControl*> prototypes_;
};

LayoutFill fillOf(const Json& V, const LayoutNames& N) {
    LayoutFill f;
    const Json& c = V["fill"];
    if (c.is_array()) {
        if (c.size() != 4) throw std::runtime_error("a fill has one colour or four");
        for (std::size_t i = 0; i < 4; ++i) f.Colors[i] = colourOf(c[i], N);
    } else {
        f = LayoutFill::Solid(colourOf(c, N));
    }
    // Set after the colours, because the single-colour branch replaces the whole fill.
    f.Visible = V.value("visible", true);
    return f;
}

// A font given as a number is taken as its position without a lookup; a name goes through
// positionOf. Keys that are absent leave the LayoutFont defaults for the colours and the style.
LayoutFont fontOf(const Json& V, const LayoutNames& N) {
    LayoutFont f;
    const Json& id = V["font"];
    f.FontIndex = id.is_number_integer() ? id.get<int32_t>() : positionOf(N.Fonts, id.get<std::string>(), "font");
    // "color" sets both ends of the gradient and must come before "top" and "bottom", which then
    // override one end. White as "color" with black as "bottom" gives 0xFFFFFFFF above and
    // 0xFF000000 below.
    if (V.contains("color")) f.TopColor = f.BottomColor = colourOf(V["color"], N);
    if (V.contains("top")) f.TopColor = colourOf(V["top"], N);
    if (V.contains("bottom")) f.BottomColor = colourOf(V["bottom"], N);
    f.Scale = V.value("scale", 1.0);
    f.Interleave = V.value("interleave", 0.0);
    if (V.contains("style")) {
        const Json& s = V["style"];
        // A number is the finished bit mask; a list of names is turned into one below.
        if (s.is_number_integer()) {
            f.Style = uint8_t(s.get<int>());
        } else {
            static const char* names[] = {"bold", "italic", "shadow", "emboss"};
            for (const Json& w : s) {
                bool known = false;
                // The index in names is the bit number, so the order of that array is part of the
                // file format. "bold" and "shadow" set bits 0 and 2, together 5.
                for (int b = 0; b < 4; ++b)
                    if (w.get<std::string>() == names[b]) {
                        f.Style = uint8_t(f.Style | 1 << b);
                        known = true;
                    }
                if (!known) throw std::runtime_error("unknown font style " + w.dump());
            }
        }
    }
    return f;
}

// Picks the setter from the JSON type, with the class's property type consulted only for texts.
// The tests run from narrow to wide, and an object holding several of the known keys is read by
// the first one tested: image, then fill, then font. A null matches nothing and throws.
void setProperty(LayoutControl& C, const std::string& Name, const Json& V, const LayoutNames& N, PropertyTypes& T) {
    if (V.is_boolean()) {
        C.SetBool(Name, V.get<bool>());
    } else if (V.is_number_integer()) {
        C.SetInt(Name, V.get<int64_t>());
    } else if (V.is_number()) {
        // is_number also holds for integers, so only reals get here because the branch above took
        // the integers.
        C.Set(Name, V.dump(), lptInteger);
    } else if (V.is_string()) {
        // The same text can be a caption in one class and a colour in another, so the name of the
        // property alone cannot decide.
        if (T.IsColour(C.ClassName, Name))
            C.SetColor(Name, colourOf(V, N));
        else
            C.Set(Name, V.get<std::string>());
    } else if (V.is_array()) {
        std::vector<std::string> lines;
        for (const Json& l : V) lines.push_back(l.get<std::string>());
        C.SetStrings(Name, lines);
    } else if (V.is_object() && V.contains("image")) {
        C.SetInt(Name, positionOf(N.Images, V["image"].get<std::string>(), "image"));
    } else if (V.is_object() && V.contains("fill")) {
        C.SetFill(Name, fillOf(V, N));
    } else if (V.is_object() && V.contains("font")) {
        C.SetFont(Name, fontOf(V, N));
    } else {
        throw std::runtime_error("bad value " + V.dump());
    }
}

// Builds a control and, by recursion, everything below it. Each level puts its name, or its class
// when it has none, before an error on the way up, so a message reads like a path: "scr_x: panel:
// Color: bad colour ...". A missing "class" throws before the try, so only the parents' names are
// added to it.
LayoutControl controlOf(const Json& J, const LayoutNames& N, PropertyTypes& T) {
    LayoutControl c(J.at("class").get<std::string>());
    const std::string name = J.value("name", std::string());
    try {
        if (!name.empty()) c.Set("Name", name);
        if (J.contains("bounds")) {
            const Json& b = J["bounds"];
            if (!b.is_array() || b.size() != 4) throw std::runtime_error("bounds are left, top, width, height");
            c.SetBounds(b[0].get<int32_t>(), b[1].get<int32_t>(), b[2].get<int32_t>(), b[3].get<int32_t>());
        }
        if (J.contains("properties"))
            for (const auto& [key, value] : J["properties"].items()) {
                // The inner try adds the property name; the outer one then adds the control's.
                try {
                    setProperty(c, key, value, N, T);
                } catch (const std::exception& e) {
                    throw std::runtime_error(key + ": " + e.what());
                }
            }
        // A child is complete, with its own children, before it is added.
        if (J.contains("children"))
            for (const Json& child : J["children"]) c.Add(controlOf(child, N, T));
    } catch (const std::exception& e) {
        throw std::runtime_error((name.empty() ? c.ClassName : name) + ": " + e.what());
    }
    return c;
}

}  // namespace

// One PropertyTypes serves all screens, so a class that occurs on several of them needs just one
// prototype. A source without "screens" throws.
std::vector<LayoutControl> CompileLayout(const Json& Source, const LayoutNames& Names) {
    std::vector<LayoutControl> out;
    PropertyTypes types;
    for (const Json& s : Source.at("screens")) out.push_back(controlOf(s, Names, types));
    return out;
}

// Positions count records of one kind, not all records. Fonts keep counting across archives: if
// the first holds three, the first font of the second has position 3. No archives give empty
// lists, and then every lookup by name throws.
LayoutNames LayoutNamesFromArchives(const std::vector<std::string>& Archives) {
    LayoutNames n;
    for (std::size_t a = 0; a < Archives.size(); ++a) {
        TGfxDb db(Archives[a], opReadOnly);
        if (!db.Update()) throw std::runtime_error(Archives[a] + ": not a readable archive");
        for (int i = 0; i < db.RecordCount(); ++i) {
            const TGfxDbRecord& r = *db.Record(i);
            if (r.RecordType == kRecordImage && a == 0) n.Images.push_back(r.Key);
            if (r.RecordType == kRecordFont) n.Fonts.push_back(r.Key);
        }
    }
    return n;
}

namespace {

// Returns 2 for wrong usage, 1 for a failure and 0 for success.
int runLayout(const std::vector<std::string>& Args) {
    if (Args.size() < 3) {
        std::fprintf(stderr, "usage: assetc layout LAYOUT.json OUT.zqk ARCHIVE...\n");
        return 2;
    }
    try {
        const Json source = Json::parse(ReadTextFile(Args[0]));
        const LayoutNames names = LayoutNamesFromArchives(std::vector<std::string>(Args.begin() + 2, Args.end()));
        const std::string temp = Args[1] + ".part";
        // CompileLayout runs before SaveLayout is entered, so a bad source throws before the
        // temporary file is opened. The rename comes only after a complete save, which leaves an
        // earlier output in place when anything fails.
        if (!SaveLayout(temp, CompileLayout(source, names)) || std::rename(temp.c_str(), Args[1].c_str()) != 0) {
            std::remove(temp.c_str());
            throw std::runtime_error("cannot write " + Args[1]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetc layout: %s: %s\n", Args[0].c_str(), e.what());
        return 1;
    }
    return 0;
}

}  // namespace

REGISTER_ASSET_COMMAND("layout", "LAYOUT.json OUT.zqk ARCHIVE...   compile the GUI layout, names resolved from the archives",
                       runLayout);
