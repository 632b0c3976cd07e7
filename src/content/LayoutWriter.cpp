/*
 * Collects GUI controls as a tree of properties and flattens it to bytes. The setters turn plain
 * values into text and keep fills and fonts as structures, all through add. Writing starts at a
 * list of controls; putList and PutLayoutControl then call each other until the deepest children
 * are out. Counts and string lengths go before their contents.
 */
#include "LayoutWriter.h"

#include <cstring>

#include "LittleEndian.h"

// The returned reference points into Properties, so it holds only until the next property is
// added; the callers here fill it in at once.
LayoutProperty& LayoutControl::add(const std::string& Name, uint8_t Type) {
    LayoutProperty p;
    p.Name = Name;
    p.Type = Type;
    Properties.push_back(std::move(p));
    return Properties.back();
}

LayoutControl& LayoutControl::Set(const std::string& Name, const std::string& Text, uint8_t Type) {
    add(Name, Type).Text = Text;
    return *this;
}

LayoutControl& LayoutControl::SetInt(const std::string& Name, int64_t Value, uint8_t Type) {
    return Set(Name, std::to_string(Value), Type);
}

LayoutControl& LayoutControl::SetBool(const std::string& Name, bool Value) {
    return Set(Name, Value ? "True" : "False", lptBoolean);
}

// Value stays unsigned up to the conversion, so 0xFFFFFFFF is written as 4294967295 and not as -1.
LayoutControl& LayoutControl::SetColor(const std::string& Name, uint32_t Value, uint8_t Type) {
    return Set(Name, std::to_string(Value), Type);
}

LayoutControl& LayoutControl::SetStrings(const std::string& Name, const std::vector<std::string>& Lines) {
    std::string s;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        // The separator goes before every line but the first, so the text has no trailing break.
        // An empty list and a single empty line both give an empty text.
        if (i) s += "\r\n";
        s += Lines[i];
    }
    return Set(Name, s, lptStrings);
}

LayoutControl& LayoutControl::SetFill(const std::string& Name, const LayoutFill& Fill) {
    add(Name, lptFill).Fill = Fill;
    return *this;
}

LayoutControl& LayoutControl::SetFont(const std::string& Name, const LayoutFont& Font) {
    add(Name, lptFont).Font = Font;
    return *this;
}

LayoutControl& LayoutControl::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
    return SetInt("Left", Left).SetInt("Top", Top).SetInt("Width", Width).SetInt("Height", Height);
}

// The reference points into Children: adding another child to the same parent may move the
// elements and leave it dangling, so finish one child before adding the next.
LayoutControl& LayoutControl::Add(LayoutControl Child) {
    Children.push_back(std::move(Child));
    return Children.back();
}

namespace {
// Copies the bit pattern and emits it by shifts, low byte first, whatever the machine's byte
// order; 1.0 becomes six zero bytes, then F0 3F.
void putDouble(std::vector<uint8_t>& Out, double V) {
    uint64_t bits;
    std::memcpy(&bits, &V, 8);
    for (int i = 0; i < 8; ++i) Out.push_back(uint8_t(bits >> (8 * i)));
}
void putList(std::vector<uint8_t>& Out, const std::vector<LayoutControl>& Controls) {
    Put32(Out, uint32_t(Controls.size()));
    for (const LayoutControl& c : Controls) PutLayoutControl(Out, c);
}
}  // namespace

void PutLayoutString(std::vector<uint8_t>& Out, const std::string& S) {
    Put32(Out, uint32_t(S.size()));
    Out.insert(Out.end(), S.begin(), S.end());
}

void PutLayoutFill(std::vector<uint8_t>& Out, const LayoutFill& F) {
    for (uint32_t c : F.Colors) Put32(Out, uint32_t(c));
    Put8(Out, F.Visible ? 1 : 0);
}

void PutLayoutFont(std::vector<uint8_t>& Out, const LayoutFont& F) {
    Put32(Out, uint32_t(F.FontIndex));
    Put32(Out, uint32_t(F.TopColor));
    Put32(Out, uint32_t(F.BottomColor));
    putDouble(Out, F.Scale);
    Put8(Out, F.Style);
    putDouble(Out, F.Interleave);
}

void PutLayoutControl(std::vector<uint8_t>& Out, const LayoutControl& C) {
    PutLayoutString(Out, C.ClassName);
    Put32(Out, uint32_t(C.Properties.size()));
    for (const LayoutProperty& p : C.Properties) {
        PutLayoutString(Out, p.Name);
        Put8(Out, p.Type);
        // The type byte alone picks the member that is written. A property given lptFill or
        // lptFont through Set would write its Fill or Font and drop its Text.
        if (p.Type == lptFill)
            PutLayoutFill(Out, p.Fill);
        else if (p.Type == lptFont)
            PutLayoutFont(Out, p.Font);
        else
            PutLayoutString(Out, p.Text);
    }
    putList(Out, C.Children);
}

std::vector<uint8_t> WriteLayout(const std::vector<LayoutControl>& Controls) {
    std::vector<uint8_t> out;
    putList(out, Controls);
    return out;
}

bool SaveLayout(const std::string& Path, const std::vector<LayoutControl>& Controls) {
    return SaveBytes(Path, WriteLayout(Controls));
}
