#include "app/exam/results_panel.h"

#include <vector>

#include <wx/font.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/shell/i18n.h"
#include "app/shell/wx_text.h"

namespace velmo {
namespace {
const Json EMPTY_QUESTIONS = Json::array();
const Answers EMPTY_ANSWERS;
}  // namespace

ResultsPanel::ResultsPanel(wxWindow* parent, ExamCallbacks& owner)
    : wxPanel(parent),
      frame(owner),
      main_sizer(new wxBoxSizer(wxVERTICAL)),
      questions(&EMPTY_QUESTIONS),
      user_answers(&EMPTY_ANSWERS) {
    SetSizer(main_sizer);
}

void ResultsPanel::clear_view() {
    main_sizer->Clear(true);
    review_button_ = nullptr;
    review_scroller_ = nullptr;
}

wxButton* ResultsPanel::add_close_button() {
    auto* close = new wxButton(this, wxID_ANY, to_wx(_("Close")));
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { frame.on_close(event); });
    return close;
}

void ResultsPanel::display_summary(const Json& question_list, const Answers& answers,
                                   std::chrono::duration<double> time_taken) {
    questions = &question_list;
    user_answers = &answers;
    clear_view();

    const std::size_t score = exam_score(*questions, *user_answers);

    auto* heading = new wxStaticText(this, wxID_ANY, to_wx(_("Exam Complete")));
    heading->SetFont(wxFont(wxFontInfo(18).Bold()));
    main_sizer->Add(heading, 0, wxALIGN_CENTER | wxALL, FromDIP(20));

    auto* summary = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxTE_MULTILINE | wxTE_READONLY | wxTE_CENTER);
    summary->SetFont(wxFont(wxFontInfo(14)));
    summary->ChangeValue(to_wx(summary_text(score, questions->size(), time_taken)));
    main_sizer->Add(summary, 1, wxEXPAND | wxALL, FromDIP(20));

    auto* button_row = new wxBoxSizer(wxHORIZONTAL);
    review_button_ = new wxButton(this, wxID_ANY, to_wx(_("Review Answers")));
    review_button_->Bind(wxEVT_BUTTON, &ResultsPanel::on_show_review, this);
    button_row->Add(review_button_, 0, wxRIGHT, FromDIP(10));
    button_row->Add(add_close_button(), 0, 0, 0);
    main_sizer->Add(button_row, 0, wxALIGN_CENTER | wxALL, FromDIP(15));

    Layout();
    // The control that had the focus (the question text, or a control of the view replaced
    // here) is hidden or gone; with nothing focused, wxGTK sees no key at all, so neither Tab
    // nor the window's accelerators would work.
    review_button_->SetFocus();
}

void ResultsPanel::on_show_review(wxCommandEvent&) {
    // This runs inside the click handler of "Review Answers": deleting that button now
    // would free it under the toolkit's feet. Take it out of the layout and out of sight,
    // and destroy it once the click has been handled; a pending call of the panel is dropped
    // if the panel goes first, and the button then goes with it.
    if (wxButton* button = review_button_) {
        if (wxSizer* row = button->GetContainingSizer()) row->Detach(button);
        button->Hide();
        CallAfter([button] { button->Destroy(); });
    }
    clear_view();

    // A large exam puts thousands of controls here, all children of the scrolled window, and the
    // toolkit's work for each new child grows with the number of siblings whose style or size it
    // looks at again. So the area is filled hidden and frozen, nothing in it is measured or laid
    // out while it fills, and it gets its size before its sizer, so that the review is laid out
    // once, for that size.
    review_scroller_ = new wxScrolledWindow();
    review_scroller_->Hide();
    review_scroller_->Create(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    review_scroller_->Freeze();
    auto* review_sizer = new wxBoxSizer(wxVERTICAL);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE);
    const wxSize text_min_size = FromDIP(wxSize(-1, 150));
    // A full size given at creation spares the control being measured there; the sizer gives
    // the real one.
    const wxSize unmeasured(1, 1);
    std::vector<wxTextCtrl*> texts;
    texts.reserve(questions->size());
    const Answer none;
    for (std::size_t i = 0; i < questions->size(); ++i) {
        const Answer& answer = i < user_answers->size() ? (*user_answers)[i] : none;
        const std::string review_text = _create_review_string((*questions)[i], answer);

        auto* box = new wxStaticBox(review_scroller_, wxID_ANY, to_wx(tr("Question {} Review", i + 1)),
                                    wxDefaultPosition, unmeasured);
        box->SetMinSize(wxDefaultSize);
        auto* q_box = new wxStaticBoxSizer(box, wxVERTICAL);
        auto* text_ctrl = new wxTextCtrl(review_scroller_, wxID_ANY, to_wx(review_text), wxDefaultPosition,
                                         unmeasured, wxTE_MULTILINE | wxTE_READONLY);
        text_ctrl->SetMinSize(text_min_size);
        text_ctrl->SetBackgroundColour(face);
        q_box->Add(text_ctrl, 1, wxEXPAND, 0);
        review_sizer->Add(q_box, 0, wxEXPAND | wxALL, FromDIP(10));
        texts.push_back(text_ctrl);
    }

    main_sizer->Add(review_scroller_, 1, wxEXPAND, 0);
    wxButton* close = add_close_button();
    main_sizer->Add(close, 0, wxALIGN_CENTER | wxALL, FromDIP(15));
    review_scroller_->Show();
    Layout();

    // Every text has the same best width (it does not depend on the text) and its height is
    // fixed by the minimum size, so one text is measured for all, and only now that it is on
    // screen: hidden, the toolkit reports a wider scrollbar than the one it shows.
    if (!texts.empty()) {
        const wxSize best = texts.front()->GetBestSize();
        for (wxTextCtrl* text : texts) text->CacheBestSize(best);
    }
    review_scroller_->SetSizer(review_sizer);
    // The virtual size follows the sizer; wxScrolledWindow already scrolls a child that gets
    // the focus into view.
    review_scroller_->SetScrollRate(FromDIP(20), FromDIP(20));
    review_scroller_->FitInside();
    review_scroller_->Thaw();
    wxScrolledWindow* scroller = review_scroller_;
    scroller->CallAfter([scroller] { scroller->Scroll(0, 0); });
    // The focused "Review Answers" button is gone (see display_summary): the keyboard starts
    // at the first question's text, or at "Close" when there is none.
    if (texts.empty())
        close->SetFocus();
    else
        texts.front()->SetFocus();
}

std::string ResultsPanel::_create_review_string(const Json& q_data, const Answer& user_answer_key) const {
    return review_string(q_data, user_answer_key);
}

}  // namespace velmo
