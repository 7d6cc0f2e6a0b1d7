#include "app/exam/exam_display_panel.h"

#include <wx/arrstr.h>
#include <wx/font.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "app/shell/app_globals.h"
#include "app/shell/i18n.h"
#include "app/shell/wx_text.h"

namespace velmo {

ExamDisplayPanel::ExamDisplayPanel(wxWindow* parent, ExamCallbacks& owner)
    : wxPanel(parent), frame(owner) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE);

    question_count_label = new wxStaticText(this, wxID_ANY, wxString());
    question_count_label->SetFont(wxFont(wxFontInfo(10).Bold()));

    question_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    question_text->SetFont(wxFont(wxFontInfo(12)));
    question_text->SetBackgroundColour(face);

    answer_combo = new wxComboBox(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                  wxCB_DROPDOWN | wxCB_READONLY);

    choice_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    choice_text->SetBackgroundColour(face);
    choice_text->SetMinSize(FromDIP(wxSize(-1, 60)));

    prev_button = new wxButton(this, wxID_ANY, to_wx(_("Previous (Alt+P)")));
    next_button = new wxButton(this, wxID_ANY, to_wx(_("Next (Alt+N)")));

    // The box comes after the controls so that it does not change their keyboard order;
    // the two controls inside it stay children of the panel.
    auto* answer_group = new wxStaticBoxSizer(wxVERTICAL, this, to_wx(_("Answer")));
    answer_group->Add(answer_combo, 0, wxEXPAND | wxALL, FromDIP(5));
    answer_group->Add(choice_text, 1, wxEXPAND | wxALL, FromDIP(5));

    auto* button_row = new wxBoxSizer(wxHORIZONTAL);
    button_row->Add(prev_button, 0, wxRIGHT, FromDIP(10));
    button_row->Add(next_button, 0, 0, 0);

    sizer->Add(question_count_label, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(10));
    sizer->Add(question_text, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    sizer->Add(answer_group, 1, wxEXPAND | wxALL, FromDIP(10));
    sizer->Add(button_row, 0, wxALIGN_CENTER | wxBOTTOM, FromDIP(15));
    SetSizer(sizer);

    answer_combo->Bind(wxEVT_COMBOBOX, &ExamDisplayPanel::on_select, this);
    prev_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { frame.on_prev_question(event); });
    next_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { frame.on_next_question(event); });
}

void ExamDisplayPanel::display(const Json& q_data, std::size_t index, std::size_t total,
                               const Answer& user_answer_key) {
    question_count_label->SetLabel(to_wx(tr("Question {} of {}", index + 1, total)));

    question_text->ChangeValue(to_wx(record_question_text(q_data)));
    // Deferred so that it wins over whatever the click or key that got here focuses; Enter
    // then moves on only after the user has gone to the answer box. While the results hide
    // the panel (Alt+N, Alt+P and the jump still move the question), a hidden text must not
    // take the focus from the results: the keyboard would reach nothing.
    CallAfter([this] {
        if (IsShown()) question_text->SetFocus();
    });

    const std::vector<std::string> entries = answer_entries(q_data, BLANK_CHOICE_TEXT);
    wxArrayString items;
    items.reserve(entries.size());
    for (const std::string& entry : entries) items.push_back(to_wx(entry));
    answer_combo->Set(items);
    const std::optional<std::size_t> chosen = preselected_entry(entries, user_answer_key);
    answer_combo->SetSelection(chosen ? static_cast<int>(*chosen) : wxNOT_FOUND);

    update_choice_text(q_data, user_answer_key);
    prev_button->Enable(index > 0);
    next_button->SetLabel(to_wx(index + 1 == total ? _("Finish") : _("Next (Alt+N)")));
}

void ExamDisplayPanel::update_choice_text(const Json& q_data, const Answer& key) {
    choice_text->ChangeValue(to_wx(record_choice_text(q_data, key)));
}

void ExamDisplayPanel::on_select(wxCommandEvent&) {
    frame.on_answer_selected(entry_key(from_wx(answer_combo->GetValue()), BLANK_CHOICE_TEXT));
}

}  // namespace velmo
