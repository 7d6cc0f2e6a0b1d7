// The errors of a file that the program cannot use.
#pragma once

#include <stdexcept>

namespace velmo {

// A file that the program cannot use: it cannot be read or written (IoError), it holds no
// well-formed JSON value (JsonSyntaxError), or its JSON is not what the file must hold
// (ExamFormatError). what() is a readable sentence, ready to be shown or printed. A caller
// that reports any of them the same way catches this.
class UnusableFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace velmo
