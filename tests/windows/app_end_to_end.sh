#!/usr/bin/env bash
# app.exe as a Windows user runs it, under Wine: started from a working directory other than
# the program folder, the welcome window in the system's language or the configured one, a
# language change, an exam answered with the keyboard up to the review, and an edited exam
# saved; every run ends with status 0 on Exit.
#   app_end_to_end.sh PROGRAM_DIR SOURCE_DIR    (on a display with a window manager)
set -euo pipefail
program_dir=${1:?program folder}
source_dir=${2:?source folder}
source "$source_dir/tests/windows/wine_app_driver.sh"

work=$(mktemp -d)
trap 'driver_cleanup; rm -rf "$work"' EXIT
app="$program_dir/app.exe"

expect() { [[ "$1" == "$2" ]] || driver_fail "$3: expected '$2', got '$1'"; }

# Starts app.exe in the working folder and waits for the welcome window titled $1; the
# keyboard focus is then on its first button, "Open Exam...".
start_welcome() {
  local title=$1
  shift
  driver_start "$app" "$work" "$@"
  driver_wait_window "$title"
  welcome=$DRIVER_WINDOW
}

# Presses the welcome window's Exit with the keys (from the button `tabs` steps before it)
# and expects the program to end with status 0.
exit_with_keys() {
  local tabs=$1 keys=()
  for ((i = 0; i < tabs; i++)); do keys+=(Tab); done
  driver_key "$welcome" "${keys[@]}" space
  driver_wait_exit
  expect "$DRIVER_STATUS" 0 "exit status after Exit"
}

# Answers a file dialog with $2 (the file name box takes a whole path).
answer_file_dialog() {
  driver_wait_window "$1"
  driver_key "$DRIVER_WINDOW" alt+n
  driver_type "$DRIVER_WINDOW" "$(windows_path "$2")"
  driver_key "$DRIVER_WINDOW" Return
}

echo "== English system, no configuration: the welcome window, Exit"
start_welcome "Velmo Quiz Tool" LC_ALL=C.UTF-8
expect "$(driver_visible_windows | wc -l)" 1 "visible windows"
exit_with_keys 4
# The build's update server does not exist: one line, and start-up goes on.
expect "$(tr -d '\r' <"$DRIVER_STDOUT")" \
  "Update check failed: https://updates.velmo.invalid/apps/exam/version.txt: Could not resolve host: updates.velmo.invalid" \
  "standard output"
[[ ! -e "$work/config.json" ]] || driver_fail "starting and exiting wrote config.json"

echo "== Turkish system: the Turkish catalogue from the program folder"
start_welcome "Velmo Sınav Aracı" LC_ALL=tr_TR.UTF-8
exit_with_keys 4

echo "== Language change to Türkçe: config.json as on every system, then Exit"
start_welcome "Velmo Quiz Tool" LC_ALL=C.UTF-8
# Tab to the language choice; Down picks the next language.
driver_key "$welcome" Tab Tab Tab Tab Tab Down
driver_wait_window "Language Changed"
driver_key "$DRIVER_WINDOW" Return
driver_wait_gone "$DRIVER_WINDOW"
expect "$(od -An -c "$work/config.json" | tr -s ' \n' ' ')" \
  "$(printf '{\r\n  "language": "tr"\r\n}' | od -An -c | tr -s ' \n' ' ')" "config.json"
driver_key "$welcome" shift+Tab space
driver_wait_exit
expect "$DRIVER_STATUS" 0 "exit status after Exit"
start_welcome "Velmo Sınav Aracı" LC_ALL=C.UTF-8
exit_with_keys 4
rm "$work/config.json"

cat >"$work/exam.json" <<'JSON'
{
  "timeLimitMinutes": 5,
  "questions": [
    {"question": "2 + 2?", "choices": {"b": "4", "a": "3"}, "answer": "b", "solution": "Say."},
    {"question": "Gökyüzü?", "choices": {"a": "mavi", "b": "yeşil"}, "answer": "a", "solution": ""}
  ]
}
JSON

echo "== An exam: Open Exam..., answers with the keyboard, the results, the review"
start_welcome "Velmo Quiz Tool" LC_ALL=C.UTF-8
driver_key "$welcome" space
answer_file_dialog "Open Exam File" "$work/exam.json"
driver_wait_window "Exam in Progress"
exam=$DRIVER_WINDOW
driver_wait_gone "$welcome"
# The question text has the focus; Tab goes to the answer box, Down picks the first choice,
# the keypad's Enter moves on; Alt+N on the last question finishes.
driver_key "$exam" Tab Down KP_Enter alt+n
driver_wait_window "Exam Results"
expect "$DRIVER_WINDOW" "$exam" "the results window"
# The results give "Review Answers" the focus; the review gives it to the first question's
# text, and Tab goes on through the second one to the review's "Close".
driver_key "$exam" space
sleep 0.5
driver_key "$exam" Tab Tab space
driver_wait_gone "$exam"
driver_wait_window "Velmo Quiz Tool"
# The focus is back on "Open Exam...".
exit_with_keys 4

echo "== The editor: an exam opened, its first question changed with the keys, Save"
start_welcome "Velmo Quiz Tool" LC_ALL=C.UTF-8
driver_key "$welcome" Tab Tab space
answer_file_dialog "Open Exam File to Edit" "$work/exam.json"
driver_wait_window "Exam Editor"
editor=$DRIVER_WINDOW
# From the question list: Add, Delete, the time limit, the question text.
driver_key "$editor" Tab Tab Tab Tab ctrl+a
driver_type "$editor" "Two plus two?"
# On to Save: the number of choices, the answer, choices A and B, the explanation, Save.
driver_key "$editor" Tab Tab Tab Tab Tab Tab space
driver_wait_window "Success"
driver_key "$DRIVER_WINDOW" Return
# As written on every system: two-space indent, CR LF line ends, non-ASCII text as it is.
printf '%s\r\n' '{' '  "timeLimitMinutes": 5,' '  "questions": [' '    {' \
  '      "question": "Two plus two?",' '      "choices": {' '        "a": "3",' '        "b": "4"' \
  '      },' '      "answer": "b",' '      "solution": "Say."' '    },' '    {' \
  '      "question": "Gökyüzü?",' '      "choices": {' '        "a": "mavi",' '        "b": "yeşil"' \
  '      },' '      "answer": "a",' '      "solution": ""' '    }' '  ]' >"$work/expected.json"
printf '}' >>"$work/expected.json"
cmp -s "$work/exam.json" "$work/expected.json" ||
  driver_fail "the saved exam differs: $(cat -A "$work/exam.json")"
driver_key "$editor" alt+F4
driver_wait_gone "$editor"
driver_wait_window "Velmo Quiz Tool"
# The focus is back on "Edit Existing Exam...".
exit_with_keys 2

echo "PASS"
