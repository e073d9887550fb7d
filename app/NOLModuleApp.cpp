#include "app/NolApp.h"

// The one application object of the engine library, built when it loads; the framework's DllMain starts it.
CNolApp theNolApp;
