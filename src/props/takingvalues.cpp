#include "props/takingvalues.h"

namespace sf::props
{

SF_DEFINE_CLASS(Takingvalues)

void Takingvalues::Describe(Builder& /*c*/) {}

} // namespace sf::props
