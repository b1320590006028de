#pragma once
// The standard dialogs (message boxes, input boxes, file, font and print dialogs) speak the
// program's language whatever the user's locale.

namespace kv {

// Loads Qt's own Simplified Chinese translations into the running application; false when they
// are not installed (the dialogs then keep Qt's English texts).  Call once after the application
// object exists.
bool installChineseTranslations();

}  // namespace kv
