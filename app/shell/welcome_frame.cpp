#include "app/shell/wx_text.h"
