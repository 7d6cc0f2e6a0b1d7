#include "app/shell/welcome_frame.h"

#include <system_error>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "app/editor/editor_frame.h"
#include "app/exam/exam_frame.h"
#include "app/platform/file_url.h"
#include "app/platform/platform.h"
#include "app/shell/app_globals.h"
#include "app/shell/config.h"
#include "app/shell/i18n.h"
#include "app/shell/startup.h"
#include "app/shell/wx_text.h"

namespace velmo {

namespace fs = std::filesystem;

namespace {

// Identifiers of the window's own buttons; Help and Exit use the stock ones.
constexpr int ID_OPEN = 1;
constexpr int ID_CREATE = 2;
constexpr int ID_EDIT = 3;

// The display names are the same in every language, so they never pass through `_`.
const WelcomeFrame::LangMap LANGUAGES = {{"English", "en"}, {"T\xC3\xBCrk\xC3\xA7" "e", "tr"}};

const std::string* lookup(const WelcomeFrame::LangMap& map, const std::string& key) {
    for (const auto& [k, v] : map)
        if (k == key) return &v;
    return nullptr;
}

void launch_in_browser(const fs::path& page) {
    // A URL of our own, handed over as it is: the toolkit's launcher turns a file: URL back
    // into a path and passes that through the C library's locale, which under LANG=C cannot
    // carry a folder name such as "ProgĞüş". A browser that cannot be asked is not reported.
    try {
        platform::open_in_browser(file_url(platform::to_utf8(page)));
    } catch (const std::system_error&) {
    }
}

}  // namespace

WelcomeFrame::WelcomeFrame()
    : wxFrame(nullptr, wxID_ANY, to_wx("Velmo " + _("Quiz Tool")), wxDefaultPosition,
              wxWindow::FromDIP(wxSize(400, 380), nullptr)),
      open_help_page(launch_in_browser),
      lang_map(LANGUAGES) {
    for (const auto& [name, code] : lang_map) rev_lang_map.emplace_back(code, name);
    init_ui();
    Bind(wxEVT_BUTTON, &WelcomeFrame::on_button_click, this);
    lang_choice->Bind(wxEVT_CHOICE, &WelcomeFrame::on_lang_change, this);
    Centre(wxBOTH);
}

void WelcomeFrame::init_ui() {
    auto* panel = new wxPanel(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* heading = new wxStaticText(panel, wxID_ANY, to_wx(_("Exam Tool")));
    heading->SetFont(wxFont(18, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    sizer->Add(heading, 0, wxALIGN_CENTER | wxALL, FromDIP(20));

    const std::pair<int, std::string> buttons[] = {
        {ID_OPEN, _("Open Exam...")}, {ID_CREATE, _("Create New Exam...")},
        {ID_EDIT, _("Edit Existing Exam...")}, {wxID_HELP, _("Help")}, {wxID_EXIT, _("Exit")}};
    for (const auto& [id, label] : buttons) {
        // The identifier comes after the label: wxGTK shows GTK's own stock button, labelled
        // in the system's language, in place of a stock identifier's label that reads like
        // the toolkit's ("Help"), so an English window on a Turkish system said "Yardım".
        // The label is not set again later, which would bring the stock button back.
        auto* button = new wxButton(panel, wxID_ANY, to_wx(label));
        button->SetId(id);
        sizer->Add(button, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    }

    sizer->Add(new wxStaticLine(panel), 0, wxEXPAND | wxALL, FromDIP(10));

    auto* lang_sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* lang_label = new wxStaticText(panel, wxID_ANY, to_wx(_("Language:")));
    lang_sizer->Add(lang_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(5));
    lang_choice = new wxChoice(panel, wxID_ANY);
    for (const auto& entry : lang_map) lang_choice->Append(to_wx(entry.first));
    lang_sizer->Add(lang_choice, 1, wxEXPAND);
    sizer->Add(lang_sizer, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(10));

    auto* restart_label = new wxStaticText(
        panel, wxID_ANY, to_wx(_("A restart is required for language changes to take effect.")));
    restart_label->SetFont(wxFont(wxFontInfo(8)));
    sizer->Add(restart_label, 0, wxALIGN_CENTER | wxALL, FromDIP(5));

    // Selected before the handlers are bound, so that it writes nothing.
    const std::string* shown = lookup(rev_lang_map, lang_code);
    lang_choice->SetStringSelection(to_wx(shown ? *shown : "English"));

    panel->SetSizer(sizer);
}

void WelcomeFrame::on_button_click(wxCommandEvent& event) {
    const int id = event.GetId();
    if (id == ID_OPEN) on_open();
    else if (id == ID_CREATE) on_create();
    else if (id == ID_EDIT) on_edit();
    else if (id == wxID_HELP) on_help();
    else if (id == wxID_EXIT) Close();
}

void WelcomeFrame::on_lang_change(wxCommandEvent&) {
    const std::string selected_display_name = from_wx(lang_choice->GetStringSelection());
    const std::string* new_lang_code = lookup(lang_map, selected_display_name);
    if (!new_lang_code) return;
    Json config = load_config();
    config["language"] = *new_lang_code;
    save_config(config);
    wxMessageBox(to_wx(tr("Language has been set to {}. Please restart the application for the "
                          "changes to take full effect.",
                          selected_display_name)),
                 to_wx(_("Language Changed")), wxOK | wxICON_INFORMATION);
}

void WelcomeFrame::on_help() {
    std::optional<fs::path> final_path;
    std::error_code ec;
    // A configured code that is no plain folder name has no page of its own.
    if (is_plain_folder_name(lang_code)) {
        const fs::path lang_help_path = DOC_DIR / platform::u8path(lang_code) / "help.html";
        if (fs::exists(lang_help_path, ec)) final_path = lang_help_path;
    }
    if (!final_path) {
        const fs::path en_help_path = DOC_DIR / "en" / "help.html";
        if (fs::exists(en_help_path, ec)) final_path = en_help_path;
    }
    if (final_path) {
        open_help_page(fs::absolute(*final_path).lexically_normal());
        return;
    }
    wxMessageBox(to_wx(_("Help documentation could not be found in the 'doc' folder.")),
                 to_wx(_("Help Not Found")), wxOK | wxICON_ERROR);
}

void WelcomeFrame::on_open() {
    const auto path = _show_file_dialog(_("Open Exam File"), wxFD_OPEN);
    if (!path || path->empty()) return;
    auto* exam_frame = new ExamFrame(this, *path);
    exam_frame->Show();
    Hide();
}

void WelcomeFrame::on_create() {
    auto* editor_frame = new EditorFrame(this, std::nullopt);
    editor_frame->Show();
    Hide();
}

void WelcomeFrame::on_edit() {
    const auto path = _show_file_dialog(_("Open Exam File to Edit"), wxFD_OPEN);
    if (!path || path->empty()) return;
    auto* editor_frame = new EditorFrame(this, *path);
    editor_frame->Show();
    Hide();
}

std::optional<std::string> WelcomeFrame::_show_file_dialog(const std::string& message, long style) {
    // Scoped: destroyed on every way out, also when an error leaves the function.
    wxFileDialog dialog(this, to_wx(message), wxString(), wxString(),
                        to_wx("JSON files (*.json)|*.json"), style);
    if (dialog.ShowModal() == wxID_CANCEL) return std::nullopt;
    return from_wx(dialog.GetPath());
}

}  // namespace velmo
