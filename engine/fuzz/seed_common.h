#pragma once

#include "seed_corpus.h"
