#include "EffectManagerFixture.h"
