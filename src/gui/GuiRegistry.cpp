/*
 * Turns class names into controls and a layout stream into a control tree. LoadFromStream creates
 * each control, lets LoadGuiProperties fill it, then calls itself for the children. All readers
 * share the stream's position, so the order of reads must match the file exactly. Faults travel up
 * as exceptions, which LoadFromFileStream turns into false.
 */
#include "GuiRegistry.h"

#include <stdexcept>

#include "GuiButton.h"
#include "GuiCheckBox.h"
#include "GuiEdit.h"
#include "GuiForms.h"
#include "GuiGauge.h"
#include "GuiLabel.h"
#include "GuiListbox.h"
#include "GuiPaint.h"
#include "GuiRadioButton.h"

namespace {

// Local to this file, so a direct caller of LoadFromStream has to catch std::runtime_error or a
// base of it.
class ELayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <typename T>
TGuiControl* make(TGuiControl* Owner) {
    return new T(Owner);
}

int32_t readCount(TMemoryStream& S) {
    int32_t v;
    if (!S.ReadI32(v)) throw ELayoutError("short read");
    return v;
}

std::string readString(TMemoryStream& S) {
    const int32_t n = readCount(S);
    if (n <= 0) return {};
    // Checked before the string is allocated, so a damaged length cannot ask for more memory than
    // the stream has bytes left. The test above has ruled out negative lengths, which the unsigned
    // cast would turn into huge ones.
    if (uint64_t(n) > S.Remaining()) throw ELayoutError("string beyond the end");
    std::string s(std::size_t(n), '\0');
    S.ReadExact(s.data(), s.size());
    return s;
}

// Works in 64 bits because a width can overflow 32: Right 2147483647 with Left -1 gives
// 2147483648.
bool boundsFit(const TRect& R) {
    auto within = [](int64_t V, int64_t Low) { return V >= Low && V <= kMaxLayoutExtent; };
    return within(R.Left, -kMaxLayoutExtent) && within(R.Top, -kMaxLayoutExtent) &&
           within(int64_t(R.Right) - R.Left, 0) && within(int64_t(R.Bottom) - R.Top, 0);
}

}  // namespace

TGuiRegistry::TGuiRegistry() {
    // TGuiButtonEdit has no class of its own here; it creates a plain TGuiButton.
    classes_ = {{"TGuiForm", &make<TGuiForm>},
                {"TGuiEdit", &make<TGuiEdit>},
                {"TGuiLabel", &make<TGuiLabel>},
                {"TGuiListBox", &make<TGuiListBox>},
                {"TGuiRadioButton", &make<TGuiRadioButton>},
                {"TGuiCheckBox", &make<TGuiCheckBox>},
                {"TGuiButton", &make<TGuiButton>},
                {"TGuiGauge", &make<TGuiGauge>},
                {"TGuiPaint", &make<TGuiPaint>},
                {"TGuiButtonEdit", &make<TGuiButton>}};
}

int TGuiRegistry::IndexOfClass(const std::string& Name) const {
    for (std::size_t i = 0; i < classes_.size(); ++i)
        if (SameText(classes_[i].Name, Name)) return static_cast<int>(i);
    return -1;
}

TGuiControl* TGuiRegistry::CreateControl(const std::string& Name, TGuiControl* Owner) const {
    const int i = IndexOfClass(Name);
    return i < 0 ? nullptr : classes_[std::size_t(i)].Create(Owner);
}

void TGuiRegistry::LoadFromStream(TGuiControl* Parent, TMemoryStream& Stream, int Depth) const {
    // Root's list has depth 0, so depths 0 to 63 pass. The test comes before the count is read, so
    // even an empty list at depth 64 fails.
    if (Depth >= kMaxLayoutDepth) throw ELayoutError("nested too deeply");
    const int32_t n = readCount(Stream);
    for (int32_t i = 0; i < n; ++i) {
        // Read even when the parent overrides the class, since the stream must move past the name.
        const std::string className = readString(Stream);
        // Every child of the key-binding field "spec1" is read as a button.
        TGuiControl* c = Parent->Name == "spec1" ? CreateControl("TGuiButtonEdit", Parent)
                                                 : CreateControl(className, Parent);
        if (!c) throw ELayoutError("unregistered class " + className);
        LoadGuiProperties(c, Stream);
        // Can only be tested once the properties are in, as they may set the bounds.
        if (!boundsFit(c->BoundsRect)) throw ELayoutError("bounds out of range");
        LoadFromStream(c, Stream, Depth + 1);
    }
}

void TGuiRegistry::LoadGuiProperties(TGuiControl* Control, TMemoryStream& Stream) const {
    const int32_t m = readCount(Stream);
    for (int32_t i = 0; i < m; ++i) {
        const std::string name = readString(Stream);
        uint8_t type;
        if (!Stream.ReadU8(type)) throw ELayoutError("short read");
        if (type == ptFill || type == ptFont) {
            const std::size_t size = type == ptFill ? kGuiFillPayload : kGuiFontPayload;
            // The payload is read through a raw pointer, so its full size must be there first.
            if (Stream.Remaining() < size) throw ELayoutError("short payload");
            const uint8_t* payload = Stream.Current();
            if (type == ptFill) {
                TGuiFill* fill = Control->FindFillByName(name);
                if (!fill) throw ELayoutError("no fill " + name);
                ReadGuiFill(*fill, payload);
            } else {
                TGuiFont* font = Control->FindFontByName(name);
                if (!font) throw ELayoutError("no font " + name);
                ReadGuiFont(*font, payload);
            }
            // Reading through the pointer did not move the stream, so the payload is skipped here.
            Stream.Seek(int64_t(size), soCurrent);
        } else {
            // No screen shows more of a caption, text or list than this; every
            // character costs drawing in each frame.
            std::string value = readString(Stream);
            // Cut only after the whole string is read, which leaves the stream at the next entry.
            if (value.size() > kMaxLayoutValueLength) value.resize(kMaxLayoutValueLength);
            Control->SetPropertyByName(name, TGuiVariant(std::move(value)));
        }
    }
}

bool TGuiRegistry::LoadFromFileStream(TGuiControl* Root, TMemoryStream& Stream) const {
    try {
        LoadFromStream(Root, Stream);
        // Bytes after the last control mean a count that lost some of them.
        return Stream.Remaining() == 0;
    } catch (const std::exception&) {
        return false;
    }
}

const TGuiRegistry& GuiRegistry() {
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static const TGuiRegistry registry;
    return registry;
}
