#ifndef VELUNOR_PLATFORM_DECIMAL_SEPARATOR_H_
#define VELUNOR_PLATFORM_DECIMAL_SEPARATOR_H_

namespace velunor {

// The decimal separator that coordinates are written with: one process-wide setting, read from
// the user's numeric locale when first asked for. A conversion reads it once at its start, so
// one CSV file always carries one separator.
char DecimalSeparator();

// Reads the separator from the user's numeric locale again, after a change of the settings.
void ReloadDecimalSeparator();

}  // namespace velunor

#endif  // VELUNOR_PLATFORM_DECIMAL_SEPARATOR_H_
