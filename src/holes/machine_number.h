#ifndef VELUNOR_HOLES_MACHINE_NUMBER_H_
#define VELUNOR_HOLES_MACHINE_NUMBER_H_

#include <string>

#include "numbers/fixed_decimals.h"
#include "text/message.h"

namespace velunor {

// A number that a machine's file cannot hold: past its digits (`limit`), or no number at all.
class BeyondTheMachine : public MessageError {
 public:
  explicit BeyondTheMachine(double limit);
};

// `value` as a machine's file writes it (FixedDecimals); throws BeyondTheMachine where it cannot.
std::string MachineNumber(double value, const FixedForm& form);

}  // namespace velunor

#endif  // VELUNOR_HOLES_MACHINE_NUMBER_H_
