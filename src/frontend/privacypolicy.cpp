/*
 * Switches three objects between two states: the opening handler shows the view and its close
 * button and hides the button that opened it, and the closing handler sets the exact reverse, so a
 * change to one needs its mirror in the other.
 */
#include "frontend/privacypolicy.h"

#include "frontend/screen_services.h"

namespace sf::frontend
{

SF_DEFINE_CLASS(privacypolicy)

void privacypolicy::Describe(Builder& c)
{
    c.Operation("OnPrivacyButtonClicked", &privacypolicy::OnPrivacyButtonClicked);
    c.Operation("OnExitButtonClicked", &privacypolicy::OnExitButtonClicked);
    c.Field("scrollview", &privacypolicy::scrollview);
    c.Field("crossbt", &privacypolicy::crossbt);
    c.Field("privacyButton", &privacypolicy::privacyButton);
}

void privacypolicy::OnPrivacyButtonClicked()
{
    SetObjectActive(scrollview, true);
    SetObjectActive(crossbt, true);
    SetObjectActive(privacyButton, false);
}

void privacypolicy::OnExitButtonClicked()
{
    SetObjectActive(scrollview, false);
    SetObjectActive(crossbt, false);
    SetObjectActive(privacyButton, true);
}

} // namespace sf::frontend
