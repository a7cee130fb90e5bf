// Fixture for the layering test: a host that reaches into the program.
#include "widgets/panel.h"
