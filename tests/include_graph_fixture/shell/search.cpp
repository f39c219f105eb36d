#include "shell/menu.h"
