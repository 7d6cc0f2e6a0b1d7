// The start window: open, create or edit an exam, help, language choice, exit.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/choice.h>
#include <wx/frame.h>

namespace velmo {

class WelcomeFrame : public wxFrame {
public:
    // Display name -> language code, in the order the choice lists them.
    using LangMap = std::vector<std::pair<std::string, std::string>>;

    // Builds the window with the language of lang_code selected and centres it; the caller
    // shows it.
    WelcomeFrame();

    void on_button_click(wxCommandEvent& event);
    void on_lang_change(wxCommandEvent& event);
    void on_open();
    void on_create();
    void on_edit();
    void on_help();

    // Asks for a JSON file; its full path, or std::nullopt when the user cancels.
    std::optional<std::string> _show_file_dialog(const std::string& message, long style);

    // Opens an existing help page (absolute, normalised path) in the default web browser.
    // Tests replace it to see which page would open.
    std::function<void(const std::filesystem::path&)> open_help_page;

    LangMap lang_map;
    LangMap rev_lang_map;
    wxChoice* lang_choice = nullptr;

private:
    void init_ui();
};

}  // namespace velmo
