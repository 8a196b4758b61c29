// The low folder reaching up: the check must refuse this.
#pragma once
#include "high/High.h"
