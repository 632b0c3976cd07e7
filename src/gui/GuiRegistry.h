// The control registry (class names of the layout file) and the layout reader.
//
// Layout file (little-endian, no header): a ControlList is an int32 count N
// and N Controls; a Control is its class name (String), a PropertyList and a
// ControlList of its children. A PropertyList is an int32 count M and M
// entries: name (String), type byte, then a 17-byte fill (type 4), a 29-byte
// font (type 5) or the value as a String. A String is an int32 length and
// that many 8-bit characters; a length of 0 or less is the empty text.
#pragma once

#include <string>
#include <vector>

#include "GuiControls.h"
#include "Stream.h"

// Deepest nesting of control lists a layout may have.
constexpr int kMaxLayoutDepth = 64;
// Farthest a control may stand from its parent's corner, and its largest width
// and height; a place or size beyond this, or a negative size, is damage.
constexpr int32_t kMaxLayoutExtent = 1 << 14;
// Longest property value a layout may give; a longer one is cut.
constexpr std::size_t kMaxLayoutValueLength = 1024;

class TGuiRegistry {
public:
    using TFactory = TGuiControl* (*)(TGuiControl* Owner);

    TGuiRegistry();

    int ClassCount() const { return static_cast<int>(classes_.size()); }
    const std::string& ClassName(int Index) const { return classes_[std::size_t(Index)].Name; }
    // First class whose name matches (ASCII case folded); -1 when none.
    int IndexOfClass(const std::string& Name) const;
    // A new control of that class as Owner's last child; nullptr for an unknown name.
    TGuiControl* CreateControl(const std::string& Name, TGuiControl* Owner) const;

    // Reads one control list under Parent; throws on any fault of the data.
    void LoadFromStream(TGuiControl* Parent, TMemoryStream& Stream, int Depth = 0) const;
    // Reads the whole layout under Root: false on any fault, bytes left after
    // the last control included; the controls read before the fault stay in the tree.
    bool LoadFromFileStream(TGuiControl* Root, TMemoryStream& Stream) const;
    void LoadGuiProperties(TGuiControl* Control, TMemoryStream& Stream) const;

private:
    struct Entry {
        std::string Name;
        TFactory Create;
    };
    std::vector<Entry> classes_;
};

// The one registry of the program.
const TGuiRegistry& GuiRegistry();
