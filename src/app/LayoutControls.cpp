/*
 * Holds a table of the screens and named controls that a GUI layout has to contain, and checks a
 * control tree against it. MissingLayoutControl walks the table over a loaded tree and reports the
 * first entry that is absent, misplaced or of the wrong class. FindLayoutControl looks names up in
 * the running form's tree and asserts that the name is in the same table, so a lookup can't rely
 * on a control the check would not notice. A control newly looked up that way therefore needs an
 * entry in screens() too.
 */
#include "LayoutControls.h"

#include <cassert>

#include "GuiBase.h"
#include "GuiButton.h"
#include "GuiEdit.h"
#include "GuiForms.h"
#include "GuiGauge.h"
#include "GuiLabel.h"
#include "GuiListbox.h"
#include "Unit1.h"

namespace {

using K = TLayoutKind;

// The numbers run from 1 to 10 without padding: the prefix "n" gives "n1", "n2" up to "n10".
std::vector<TLayoutControl> numbered(const std::string& Prefix, K Kind) {
    std::vector<TLayoutControl> v;
    for (int r = 1; r <= 10; ++r) v.push_back({Prefix + std::to_string(r), Kind});
    return v;
}

std::vector<TLayoutScreen> screens() {
    // Order matters here: the score rows are added below by position, and MissingLayoutControl
    // reports the first failure in this order.
    std::vector<TLayoutScreen> s = {
        {"scr_mainmenu",
         {{"hello", K::Label},
          {"b_mainmenu_startgame", K::Button},
          {"b_mainmenu_highscore", K::Button},
          {"b_mainmenu_options", K::Button},
          {"b_mainmenu_help", K::Button},
          {"b_mainmenu_exit", K::Button},
          {"b_mainmenu_presshere", K::Button},
          {"b_mainmenu_logo", K::Button}}},
        {"scr_exitgame", {{"b_exit_yes", K::Button}, {"b_exit_no", K::Button}}},
        {"scr_help",
         {{"b_help_back", K::Button},
          {"b_help_previous", K::Button},
          {"b_help_next", K::Button},
          {"l_help_right", K::Label},
          {"l_help_left", K::Label},
          {"l_help_fire", K::Label}}},
        {"scr_highscore",
         {{"b_highscore_back", K::Button},
          {"b_highscore_clear", K::Button},
          {"b_highscore_view", K::Button},
          {"b_highscore_easy", K::Button},
          {"b_highscore_medium", K::Button},
          {"b_highscore_hard", K::Button},
          {"ts_1", K::Any},
          {"ts_2", K::Any},
          {"ts_3", K::Any}}},
        {"scr_clear", {{"b_clear_yes", K::Button}, {"b_clear_no", K::Button}}},
        {"scr_change",
         {{"players", K::ListBox},
          {"b_change_back", K::Button},
          {"b_change_delete", K::Button},
          {"b_change_create", K::Button}}},
        {"scr_create", {{"edit_name", K::Edit}, {"b_create_create", K::Button}}},
        {"scr_delete", {{"delete_name", K::Label}, {"b_delete_yes", K::Button}, {"b_delete_no", K::Button}}},
        {"scr_entername", {{"edit_name1", K::Edit}, {"b_entername_create", K::Button}}},
        {"scr_options",
         {{"b_options_back", K::Button},
          {"b_options_graphics", K::Button},
          {"b_options_sound", K::Button},
          {"b_options_controls", K::Button}}},
        {"scr_sound",
         {{"bar_music", K::Gauge},
          {"bar_fx", K::Gauge},
          {"b_sound_back", K::Button},
          {"b_sound_musicmin", K::Button},
          {"b_sound_musicmax", K::Button},
          {"b_sound_fxmin", K::Button},
          {"b_sound_fxmax", K::Button}}},
        {"scr_graphics", {{"b_graphics_back", K::Button}, {"b_fullscreen", K::Button}, {"b_antialias", K::Button}}},
        {"scr_controls",
         {{"spec1", K::Edit},
          {"spec2", K::Edit},
          {"spec3", K::Edit},
          {"b_controls_back", K::Button},
          {"b_controls_default", K::Button}}},
        {"scr_exittomm", {{"b_exitmm_yes", K::Button}, {"b_exitmm_no", K::Button}}},
        {"scr_gameover", {}},
        {"scr_stagecomplete", {{"sc_score", K::Label}, {"b_stagecomplete_next", K::Button}}},
        {"scr_choosedif",
         {{"b_choosedif_back", K::Button},
          {"b_choosedif_easy", K::Button},
          {"b_choosedif_medium", K::Button},
          {"b_choosedif_hard", K::Button}}},
        {"scr_speech", {{"b_speech_skip", K::Button}, {"b_speech_next", K::Button}}},
        {"scr_yourscoreis", {{"yourscore", K::Label}, {"b_yourscore_next", K::Button}}},
        {"scr_ycountry", {{"e_ycountry", K::Edit}, {"b_ycountry_next", K::Button}}},
        {"scr_sendscore", {{"b_sendscore_yes", K::Button}, {"b_sendscore_no", K::Button}}},
        // The layout decides where these stand.
        {"", {{"b_share_subscribe", K::Button}, {"b_share_tellafriend", K::Button}, {"b_share_exit", K::Button}}},
    };
    // Index 3 is "scr_highscore", counting from 0. A screen inserted before it or moved across it
    // would send the 30 row labels to another screen, so change the index along with the order.
    std::vector<TLayoutControl>& scores = s[3].Controls;
    for (const char* prefix : {"n", "name", "score"})
        for (TLayoutControl& c : numbered(prefix, K::Label)) scores.push_back(std::move(c));
    return s;
}

// The casts also accept classes derived from the wanted one. A null C fails them but passes for
// K::Any, so callers rule out null first.
bool hasKind(TGuiControl* C, TLayoutKind Kind) {
    switch (Kind) {
        case K::Any: return true;
        case K::Form: return dynamic_cast<TGuiForm*>(C) != nullptr;
        case K::Button: return dynamic_cast<TGuiButton*>(C) != nullptr;
        case K::Label: return dynamic_cast<TGuiLabel*>(C) != nullptr;
        case K::Edit: return dynamic_cast<TGuiEdit*>(C) != nullptr;
        case K::ListBox: return dynamic_cast<TGuiListBox*>(C) != nullptr;
        case K::Gauge: return dynamic_cast<TGuiGauge*>(C) != nullptr;
    }
    // Reached only by a value outside the enumerators; with no default case, a compiler can warn
    // when a new kind is not handled above.
    return false;
}

// Climbs the Owner chain, so any depth of nesting counts. The climb starts at the owner: a control
// is not below itself, and a null C gives false.
bool below(const TGuiControl* C, const TGuiControl* Ancestor) {
    for (const TGuiControl* o = C ? C->Owner : nullptr; o; o = o->Owner)
        if (o == Ancestor) return true;
    return false;
}

}  // namespace

const std::vector<TLayoutScreen>& LayoutScreens() {
    // Built on the first call and kept until the program ends, so references into the table stay
    // valid.
    static const std::vector<TLayoutScreen> s = screens();
    return s;
}

bool IsLayoutControl(const std::string& Name) {
    for (const TLayoutScreen& s : LayoutScreens()) {
        // A screen entry without a name is skipped, so an empty Name does not match it.
        if (!s.Name.empty() && s.Name == Name) return true;
        for (const TLayoutControl& c : s.Controls)
            if (c.Name == Name) return true;
    }
    return false;
}

// Returns the name of the first screen or control that does not fit, or an empty string when the
// whole table is satisfied.
std::string MissingLayoutControl(TGuiControl& Root) {
    // The game finds each name with the root's FindControl, so the first
    // control of that name is the one that must fit.
    for (const TLayoutScreen& s : LayoutScreens()) {
        // For an entry without a screen name this stays the root, so its controls may stand
        // anywhere below it.
        TGuiControl* screen = &Root;
        if (!s.Name.empty()) {
            screen = Root.FindControl(s.Name);
            // A screen has to be a form owned directly by the root; one nested deeper is reported
            // as missing.
            if (!screen || screen->Owner != &Root || !hasKind(screen, K::Form)) return s.Name;
        }
        for (const TLayoutControl& c : s.Controls) {
            TGuiControl* found = Root.FindControl(c.Name);
            // A duplicate name can fail here although a fitting control exists: if the first
            // "edit_name" found stands under "scr_entername", the check for "scr_create" returns
            // "edit_name".
            if (!found || !below(found, screen) || !hasKind(found, c.Kind)) return c.Name;
        }
    }
    return {};
}

TGuiControl* FindLayoutControl(const char* Name) {
    // With NDEBUG defined this check, a linear scan of the table, is compiled out and an unlisted
    // name goes straight to the search.
    assert(IsLayoutControl(Name) && "a control the start does not check for");
    // Gives null while the form or its control tree does not exist yet.
    return Form1 && Form1->GuiBase ? Form1->GuiBase->FindControl(Name) : nullptr;
}
