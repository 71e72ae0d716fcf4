// The start-up of the pattern import library: fills the hooks through which lower libraries reach it
// (pattern import).
#pragma once

void InstallExchangeServices();
