// IEventListener lives with the services, whose custom controls report through it too.
#pragma once

#include "services/EventListener.h"
