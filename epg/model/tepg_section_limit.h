#pragma once

// The longest section a device stores of an event table; one event entry always fits one.
constexpr int tepg_max_section = 4078;
