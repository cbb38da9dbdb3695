/*
 * Defines the one settings object, which starts with the header's defaults.
 */
#include "settings/settings.h"

Settings settings;
