/*
 * The class maker views the shared default state; the document-window maker gives each new view
 * fresh state that it owns.
 */
#include "exercise/register.h"

#include "exercise/exerciseview.h"
#include "platform/windows.h"

namespace kv {
void registerExerciseWindow() {
  WindowRegistry::instance().add(cls::Exercise, [] { return new ExerciseView(自动出题::defaultWindow()); });
  registerDocumentWindowMaker(cls::Exercise, [] { return new ExerciseView(std::make_unique<自动出题>()); });
}
}  // namespace kv
