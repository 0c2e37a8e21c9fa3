#include "app/App.h"
namespace pt {
int RunApp(int, char**) { return 0; }
}
