#include "platform/tethering/tetheringappprofile.h"
#include "platform/tethering/tetheringmanager.h"
