#!/usr/bin/env bash
# One exam taken with the built app, as a user does it: from the welcome window through the
# file dialog, answering with the keyboard, to the results and the review, and back.
set -euo pipefail
program_dir=${1:?program folder}
source_dir=${2:?source folder}
source "$source_dir/tests/support/app_driver.sh"

work=$(mktemp -d)
trap 'driver_cleanup; rm -rf "$work"' EXIT
# Centres of buttons, relative to their windows: "Open Exam..." (the first of five equal
# buttons) and Exit (the fifth) in the 400x380 welcome window; in the 800x600 exam window
# "Review Answers" (left of the centred summary row).
OPEN_X=200 OPEN_Y=90
EXIT_X=200 EXIT_Y=272
REVIEW_X=350 REVIEW_Y=568

expect() { [[ "$1" == "$2" ]] || driver_fail "$3: expected '$2', got '$1'"; }

cat >"$work/exam.json" <<'JSON'
{
  "timeLimitMinutes": 5,
  "questions": [
    {"question": "2 + 2?", "choices": {"b": "4", "a": "3"}, "answer": "b", "solution": "Count."},
    {"question": "Sky?", "choices": {"a": "blue", "b": "green"}, "answer": "a", "solution": ""}
  ]
}
JSON

driver_start "$program_dir/app" "$work" LANG=C LC_ALL=
driver_wait_window "Velmo Quiz Tool"
welcome=$DRIVER_WINDOW

echo "== Open Exam... and the file dialog"
driver_click "$welcome" $OPEN_X $OPEN_Y
driver_wait_window "Open Exam File"
dialog=$DRIVER_WINDOW
driver_key "$dialog" ctrl+l
driver_type "$dialog" "$work/exam.json"
driver_key "$dialog" Return
driver_wait_window "Exam in Progress"
exam=$DRIVER_WINDOW
driver_wait_gone "$welcome"
expect "$(driver_visible_windows | wc -l)" 1 "visible windows during the exam"

echo "== Answering: Enter in the answer box moves on, Alt+N on the last question finishes"
# The question text has the focus; Tab goes to the answer box, Down picks the first choice.
driver_key "$exam" Tab Down Return
driver_key "$exam" alt+n
driver_wait_window "Exam Results"
expect "$DRIVER_WINDOW" "$exam" "the results window"

echo "== Review Answers, then Close from the keyboard: the welcome window comes back"
driver_click "$exam" $REVIEW_X $REVIEW_Y
sleep 0.3
driver_has_window "Exam Results" || driver_fail "the review closed the exam window"
# The review starts at the first question's text; Tab passes the second and reaches "Close".
driver_key "$exam" Tab Tab Return
driver_wait_gone "$exam"
driver_wait_window "Velmo Quiz Tool"
expect "$(driver_visible_windows | wc -l)" 1 "visible windows after the exam"

echo "== Exit"
driver_click "$DRIVER_WINDOW" $EXIT_X $EXIT_Y
driver_wait_exit
expect "$DRIVER_STATUS" 0 "exit status after Exit"
echo "PASS"
