// Fixture for the layering test: every include below crosses a line.
#include <SDL.h>
#include <unistd.h>

#include "arguments.h"
#include "widgets/panel.h"
