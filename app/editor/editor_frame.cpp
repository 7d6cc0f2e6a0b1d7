/*
 * Implements the editor window around an in-memory JSON array of records and one set of controls
 * that shows a single record at a time. current_q_index names the shown record, or is -1 when none
 * is shown. Selecting, adding and saving first store the controls back into that record through
 * _save_ui_to_model. load_question_to_editor fills the controls from a record. update_listbox
 * keeps the list in step with the records through shown_entries_, and it leaves no entry selected,
 * so callers select again.
 */
#include "app/editor/editor_frame.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/editor/exam_file.h"
#include "app/editor/list_box_rows.h"
#include "app/editor/question_records.h"
#include "app/platform/file_io.h"
#include "app/platform/platform.h"
#include "app/shell/i18n.h"
#include "app/shell/wx_text.h"

namespace velmo {

namespace {

// Converts a range of UTF-8 strings to wx strings. update_listbox passes either the whole wanted
// list or only the tail it appends.
wxArrayString to_wx_array(std::vector<std::string>::const_iterator first,
                          std::vector<std::string>::const_iterator last) {
    wxArrayString items;
    items.reserve(static_cast<std::size_t>(last - first));
    for (; first != last; ++first) items.push_back(to_wx(*first));
    return items;
}

void show_load_error(const std::exception& error) {
    wxMessageBox(to_wx(tr("Could not load file for editing:\n{}", error.what())), to_wx(_("Error")),
                 wxOK | wxICON_ERROR);
}

}  // namespace

// Loading comes before building the controls, because init_editor_ui sizes the list, seeds the
// time limit and shows the first record from what was loaded. Events are bound last, once the
// controls exist.
EditorFrame::EditorFrame(wxWindow* parent, std::optional<std::string> filepath_arg)
    : wxFrame(parent, wxID_ANY, to_wx(_("Exam Editor")), wxDefaultPosition,
              wxWindow::FromDIP(wxSize(900, 700), parent)),
      filepath(std::move(filepath_arg)),
      questions(Json::array()),
      time_limit(0),
      current_q_index(-1) {
    load_for_editing();
    init_editor_ui();
    bind_editor_events();
}

void EditorFrame::init_editor_ui() {
    const int border = FromDIP(5);
    const int gap = FromDIP(5);

    auto* panel = new wxPanel(this);
    list_box = new wxListBox(panel, wxID_ANY);
    use_uniform_rows(list_box, questions.size());
    add_button = new wxButton(panel, wxID_ANY, to_wx(_("Add Question")));
    delete_button = new wxButton(panel, wxID_ANY, to_wx(_("Delete Selected")));
    editor_panel = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);

    const wxFont label_font(wxFontInfo().Bold());
    auto* editor_sizer = new wxBoxSizer(wxVERTICAL);

    auto* timer_label = new wxStaticText(editor_panel, wxID_ANY, to_wx(_("Time Limit (minutes, 0 for none):")));
    editor_sizer->Add(timer_label, 0, wxALL, border);
    // This control, not time_limit, is what saving writes.
    time_limit_spin = new wxSpinCtrl(editor_panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                     wxSP_ARROW_KEYS, MIN_TIME_LIMIT, MAX_TIME_LIMIT, 0);
    editor_sizer->Add(time_limit_spin, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);

    auto* q_label = new wxStaticText(editor_panel, wxID_ANY, to_wx(_("Question Text:")));
    q_label->SetFont(label_font);
    editor_sizer->Add(q_label, 0, wxALL, border);
    q_text = new wxTextCtrl(editor_panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    editor_sizer->Add(q_text, 2, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);

    auto* props_grid = new wxFlexGridSizer(2, gap, gap);
    props_grid->AddGrowableCol(1, 1);
    props_grid->Add(new wxStaticText(editor_panel, wxID_ANY, to_wx(_("Number of Choices:"))), 0,
                    wxALIGN_CENTER_VERTICAL);
    // Every choice input exists from the start. The count decides how many of them are shown and
    // offered as answers: from 2 up to one per letter, starting at 4.
    num_choices_spin = new wxSpinCtrl(editor_panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                      wxSP_ARROW_KEYS, 2, static_cast<int>(CHOICE_LETTERS.size()), 4);
    props_grid->Add(num_choices_spin, 1, wxEXPAND);
    props_grid->Add(new wxStaticText(editor_panel, wxID_ANY, to_wx(_("Correct Answer:"))), 0,
                    wxALIGN_CENTER_VERTICAL);
    answer_combo = new wxComboBox(editor_panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxArrayString(), wxCB_READONLY);
    props_grid->Add(answer_combo, 1, wxEXPAND);
    editor_sizer->Add(props_grid, 0, wxEXPAND | wxALL, border);

    auto* choices_label = new wxStaticText(editor_panel, wxID_ANY, to_wx(_("Choices:")));
    choices_label->SetFont(label_font);
    editor_sizer->Add(choices_label, 0, wxALL, border);
    // Each row holds an uppercase label and a text input, and choice_inputs keys each input by its
    // letter.
    auto* choices_grid = new wxFlexGridSizer(static_cast<int>(CHOICE_LETTERS.size()), 2, gap, gap);
    choices_grid->AddGrowableCol(1, 1);
    for (const std::string_view letter : CHOICE_LETTERS) {
        // The letter labels are the same in every language.
        const std::string label{static_cast<char>(letter[0] - 'a' + 'A'), ':'};
        choices_grid->Add(new wxStaticText(editor_panel, wxID_ANY, to_wx(label)), 0, wxALIGN_CENTER_VERTICAL);
        auto* input = new wxTextCtrl(editor_panel, wxID_ANY);
        choice_inputs[std::string(letter)] = input;
        choices_grid->Add(input, 1, wxEXPAND);
    }
    editor_sizer->Add(choices_grid, 3, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);

    auto* solution_label = new wxStaticText(editor_panel, wxID_ANY, to_wx(_("Solution/Explanation (Optional):")));
    solution_label->SetFont(label_font);
    editor_sizer->Add(solution_label, 0, wxALL, border);
    solution_text = new wxTextCtrl(editor_panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxTE_MULTILINE);
    editor_sizer->Add(solution_text, 2, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);
    editor_panel->SetSizer(editor_sizer);

    save_button = new wxButton(panel, wxID_ANY, to_wx(_("Save")));
    save_as_button = new wxButton(panel, wxID_ANY, to_wx(_("Save As...")));

    auto* left_sizer = new wxBoxSizer(wxVERTICAL);
    left_sizer->Add(list_box, 1, wxEXPAND | wxALL, border);
    left_sizer->Add(add_button, 0, wxEXPAND | wxALL, border);
    left_sizer->Add(delete_button, 0, wxEXPAND | wxALL, border);

    auto* main_sizer = new wxBoxSizer(wxHORIZONTAL);
    main_sizer->Add(left_sizer, 1, wxEXPAND | wxALL, border);
    main_sizer->Add(editor_panel, 3, wxEXPAND | wxALL, border);

    auto* bottom_sizer = new wxBoxSizer(wxHORIZONTAL);
    bottom_sizer->Add(save_button, 0, wxALL, border);
    bottom_sizer->Add(save_as_button, 0, wxALL, border);

    auto* final_sizer = new wxBoxSizer(wxVERTICAL);
    final_sizer->Add(main_sizer, 1, wxEXPAND, 0);
    final_sizer->Add(bottom_sizer, 0, wxALIGN_RIGHT | wxALL, border);
    panel->SetSizer(final_sizer);

    time_limit_spin->SetValue(time_limit_for_control(time_limit));
    // update_listbox leaves nothing selected, so the first entry is selected afterwards. An empty
    // exam keeps the editor panel disabled until a question is added.
    update_listbox();
    if (!questions.empty()) {
        list_box->SetSelection(0);
        load_question_to_editor(0);
    } else {
        editor_panel->Disable();
    }
}

void EditorFrame::bind_editor_events() {
    Bind(wxEVT_CLOSE_WINDOW, &EditorFrame::on_close, this);
    add_button->Bind(wxEVT_BUTTON, &EditorFrame::on_add, this);
    delete_button->Bind(wxEVT_BUTTON, &EditorFrame::on_delete, this);
    save_button->Bind(wxEVT_BUTTON, &EditorFrame::on_save, this);
    save_as_button->Bind(wxEVT_BUTTON, &EditorFrame::on_save_as, this);
    list_box->Bind(wxEVT_LISTBOX, &EditorFrame::on_select_question, this);
    num_choices_spin->Bind(wxEVT_SPINCTRL, &EditorFrame::on_spin_choices, this);
}

// The parent, if any, is shown again, and the frame is destroyed at once.
void EditorFrame::on_close(wxCloseEvent&) {
    if (wxWindow* parent = GetParent()) parent->Show();
    Destroy();
}

// With no path, or an empty one, the window keeps its empty exam and a time limit of 0. The model
// is assigned only after reading and checking have both succeeded, so a caught failure leaves it
// empty.
void EditorFrame::load_for_editing() {
    if (!filepath || filepath->empty()) return;
    try {
        const Json exam = read_exam_file_to_rewrite(platform::u8path(*filepath));
        Json records = exam_questions(exam);
        check_editor_records(records);
        questions = std::move(records);
        time_limit = exam_time_limit(exam);
        return;
    } catch (const IoError& e) {
        show_load_error(e);
    } catch (const JsonSyntaxError& e) {
        show_load_error(e);
    } catch (const ExamFormatError& e) {
        show_load_error(e);
    }
    // Without a path, "Save" asks for a file instead of replacing the unreadable one with
    // the empty exam the window now shows.
    filepath.reset();
}

// The controls are stored into the record being left before the new record is loaded over them.
// Storing can change that record's list entry, so the list is refreshed, which clears the
// selection that is then restored.
void EditorFrame::on_select_question(wxCommandEvent&) {
    const int selection = list_box->GetSelection();
    if (selection == wxNOT_FOUND) return;
    if (current_q_index != -1) _save_ui_to_model(current_q_index);
    load_question_to_editor(selection);
    update_listbox();
    list_box->SetSelection(selection);
}

// The shown record is stored first, because loading the new one overwrites the controls. With
// three records the new one gets index 3, and the list must hold its entry before that entry can
// be selected.
void EditorFrame::on_add(wxCommandEvent&) {
    if (current_q_index != -1) _save_ui_to_model(current_q_index);
    questions.push_back(make_new_record(_("New Question")));
    const int position = static_cast<int>(questions.size()) - 1;
    update_listbox();
    list_box->SetSelection(position);
    load_question_to_editor(position);
}

// The selected record is erased without storing the controls. current_q_index becomes -1, so no
// later store writes them into the record that moved into its place.
void EditorFrame::on_delete(wxCommandEvent&) {
    const int selection = list_box->GetSelection();
    if (selection == wxNOT_FOUND) return;
    questions.erase(static_cast<std::size_t>(selection));
    current_q_index = -1;
    update_listbox();
    clear_editor();
}

void EditorFrame::on_spin_choices(wxSpinEvent&) { update_choice_ui(); }

void EditorFrame::on_save(wxCommandEvent& event) {
    if (filepath && !filepath->empty()) {
        _save_all_and_write(*filepath);
    } else {
        on_save_as(event);
    }
}

// Cancel keeps the current path. The chosen path becomes filepath before the write, so a later
// Save targets it even when this write fails.
void EditorFrame::on_save_as(wxCommandEvent&) {
    wxFileDialog dialog(this, to_wx(_("Save Exam File")), wxString(), wxString(),
                        wxString::FromAscii("JSON files (*.json)|*.json"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() == wxID_CANCEL) return;
    filepath = from_wx(dialog.GetPath());
    _save_all_and_write(*filepath);
}

// The controls go into the model first, so the file holds the edits to the shown question. The
// time limit comes from its spin control. Only IoError is caught here.
void EditorFrame::_save_all_and_write(const std::string& path) {
    if (current_q_index != -1) _save_ui_to_model(current_q_index);
    try {
        write_exam_file(platform::u8path(path), time_limit_spin->GetValue(), questions);
    } catch (const IoError& e) {
        wxMessageBox(to_wx(tr("Could not save file:\n{}", e.what())), to_wx(_("Error")), wxOK | wxICON_ERROR);
        return;
    }
    wxMessageBox(to_wx(tr("Successfully saved to {}", path)), to_wx(_("Success")));
}

// The plan compares what the list shows with one entry per record. It either refills the list, or
// it deletes surplus entries, renames changed ones and appends new ones.
void EditorFrame::update_listbox() {
    std::vector<std::string> wanted = question_list_entries(questions);
    const ListRefresh plan = plan_list_refresh(shown_entries_, wanted);
    if (plan.refill) {
        list_box->Set(to_wx_array(wanted.begin(), wanted.end()));
    } else {
        // Deleting from the end keeps the indexes still to be deleted valid: with 5 entries shown
        // and remove_from 3, index 4 goes first, then index 3.
        for (std::size_t i = shown_entries_.size(); i > plan.remove_from; --i)
            list_box->Delete(static_cast<unsigned>(i - 1));
        for (const std::size_t i : plan.changed) list_box->SetString(static_cast<unsigned>(i), to_wx(wanted[i]));
        if (plan.append_from < wanted.size())
            list_box->Append(to_wx_array(wanted.begin() + static_cast<std::ptrdiff_t>(plan.append_from), wanted.end()));
    }
    list_box->SetSelection(wxNOT_FOUND);
    // shown_entries_ must match the list's content for the next plan, so it takes the wanted
    // entries only after the list holds them.
    shown_entries_ = std::move(wanted);
}

// Fills the controls from the record at index, which at() requires to exist. ChangeValue sets a
// text without sending a text-change event.
void EditorFrame::load_question_to_editor(int index) {
    editor_panel->Enable();
    current_q_index = index;
    const Json& record = questions.at(static_cast<std::size_t>(index));
    q_text->ChangeValue(to_wx(record_text(record, "question")));
    solution_text->ChangeValue(to_wx(record_text(record, "solution")));

    const auto choices = record.find("choices");
    const bool has_choices = choices != record.end() && choices->is_object();
    // The control holds the count within its own range; the cap only keeps the cast safe.
    const std::size_t count = has_choices ? std::min<std::size_t>(choices->size(), 1000) : 0;
    // The count is set before update_choice_ui runs, so the answer box offers this record's
    // letters before its answer is looked up.
    num_choices_spin->SetValue(static_cast<int>(count));
    update_choice_ui();

    // Choice keys that have no input are not shown. Values that are not strings appear as their
    // JSON text.
    if (has_choices) {
        for (const auto& [key, text] : choices->items()) {
            const auto input = choice_inputs.find(key);
            if (input != choice_inputs.end()) input->second->ChangeValue(to_wx(json_display_text(text)));
        }
    }
    // Only one of the letters offered is taken, compared exactly: "A" is not the answer "a".
    const int answer = answer_combo->FindString(to_wx(record_text(record, "answer")), true);
    // When the answer is not offered, the box keeps the selection that update_choice_ui made.
    if (answer != wxNOT_FOUND) answer_combo->SetSelection(answer);
}

// Gathers the texts, the answer box's current text and the texts of the first count inputs, in
// letter order. store_question_controls then writes them into the record.
void EditorFrame::_save_ui_to_model(int index) {
    QuestionControls controls{from_wx(q_text->GetValue()), from_wx(solution_text->GetValue()),
                              from_wx(answer_combo->GetValue()), {}};
    // Clamping keeps CHOICE_LETTERS[i] and the map lookups in range, whatever the control returns.
    const int count = std::clamp<int>(num_choices_spin->GetValue(), 0, static_cast<int>(CHOICE_LETTERS.size()));
    for (int i = 0; i < count; ++i)
        controls.choices.push_back(from_wx(choice_inputs.at(std::string(CHOICE_LETTERS[i]))->GetValue()));
    store_question_controls(questions.at(static_cast<std::size_t>(index)), controls);
}

// Blanks the texts and empties the answer box, leaving the choice count as it is. The disabled
// panel takes no input until a record is loaded.
void EditorFrame::clear_editor() {
    q_text->ChangeValue(wxString());
    solution_text->ChangeValue(wxString());
    for (auto& [letter, input] : choice_inputs) input->ChangeValue(wxString());
    answer_combo->Clear();
    editor_panel->Disable();
}

// Shows the first count inputs and hides the rest, whose text stays, and offers their letters as
// answers.
void EditorFrame::update_choice_ui() {
    const int count = std::clamp<int>(num_choices_spin->GetValue(), 0, static_cast<int>(CHOICE_LETTERS.size()));
    wxArrayString letters;
    for (int i = 0; i < static_cast<int>(CHOICE_LETTERS.size()); ++i) {
        const std::string letter(CHOICE_LETTERS[i]);
        choice_inputs.at(letter)->Show(i < count);
        if (i < count) letters.push_back(to_wx(letter));
    }
    // The answer is kept while its letter is still offered; otherwise the first letter is
    // selected. With answer "d" and the count lowered to 3, "d" is gone and "a" is chosen.
    const wxString remembered = answer_combo->GetValue();
    answer_combo->Set(letters);
    const int kept = answer_combo->FindString(remembered, true);
    if (!letters.empty()) answer_combo->SetSelection(kept != wxNOT_FOUND ? kept : 0);
    // Layout is needed because inputs were shown or hidden.
    editor_panel->Layout();
}

}  // namespace velmo
