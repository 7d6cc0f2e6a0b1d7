// The exam editor window: a question list on the left, the controls of one question on the
// right, Save and Save As at the bottom. It edits the list of question records in memory and
// writes the whole exam file on save; nothing asks before unsaved edits are dropped.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "app/common/json_text.h"

class wxButton;
class wxCloseEvent;
class wxComboBox;
class wxCommandEvent;
class wxListBox;
class wxPanel;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;

namespace velmo {

class EditorFrame : public wxFrame {
public:
    // Builds the editor for the exam file `filepath`, or for a new exam (std::nullopt).
    // A file that cannot be read is reported in a message box before the window has any
    // content; the window then opens on an empty exam without a path. The caller shows it.
    EditorFrame(wxWindow* parent, std::optional<std::string> filepath);

    void init_editor_ui();
    void bind_editor_events();

    void on_close(wxCloseEvent& event);
    void load_for_editing();
    void on_select_question(wxCommandEvent& event);
    void on_add(wxCommandEvent& event);
    void on_delete(wxCommandEvent& event);
    void on_spin_choices(wxSpinEvent& event);
    void on_save(wxCommandEvent& event);
    void on_save_as(wxCommandEvent& event);
    void _save_all_and_write(const std::string& path);

    // Brings the list to one entry per record; entries whose text is unchanged are left
    // alone, so a selection costs a few entry updates instead of a refill. None is selected.
    void update_listbox();
    void load_question_to_editor(int index);
    void _save_ui_to_model(int index);
    void clear_editor();
    void update_choice_ui();

    // The model. `filepath` is UTF-8; `time_limit` is the file's value as read and only
    // seeds the time-limit control.
    std::optional<std::string> filepath;
    Json questions;
    Json time_limit;
    int current_q_index = -1;

    // The controls that the operations read and write.
    wxListBox* list_box = nullptr;
    wxPanel* editor_panel = nullptr;
    wxSpinCtrl* time_limit_spin = nullptr;
    wxTextCtrl* q_text = nullptr;
    wxSpinCtrl* num_choices_spin = nullptr;
    wxComboBox* answer_combo = nullptr;
    std::map<std::string, wxTextCtrl*> choice_inputs;
    wxTextCtrl* solution_text = nullptr;

    // Kept from their creation so that each is bound directly: looking them up by label
    // could meet another window with the same translated label first.
    wxButton* add_button = nullptr;
    wxButton* delete_button = nullptr;
    wxButton* save_button = nullptr;
    wxButton* save_as_button = nullptr;

private:
    // The entries the list shows now, to find the ones a refresh must change.
    std::vector<std::string> shown_entries_;
};

}  // namespace velmo
