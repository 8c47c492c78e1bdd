#ifndef VELUNOR_ENTITY_OVERLOADED_H_
#define VELUNOR_ENTITY_OVERLOADED_H_

namespace velunor {

// One visitor of a std::variant made of lambdas, one for each alternative: std::visit with it
// does not compile where an alternative has no lambda, so a new kind cannot be dropped silently.
template <typename... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};
template <typename... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

}  // namespace velunor

#endif  // VELUNOR_ENTITY_OVERLOADED_H_
