#pragma once

// Hardware types that code outside their kinds tests by number. Every other kind's type is
// written once, in its creator.
namespace HardwareTypes {

constexpr int ControlBoard = 385;    // the control board with 6 ports
constexpr int ControlBoard16 = 386;  // the control board with 16 ports

}  // namespace HardwareTypes
