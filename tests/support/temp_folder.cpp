/*
 * Makes a uniquely named folder; if that fails, the test is marked failed and the path stays
 * empty, which tells the destructor to remove nothing.
 */
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace sf::test
{

TempFolder::TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    // mkdtemp overwrites the six X in place, so the name must be a writable buffer.
    std::string name = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/shiftframe-test-XXXXXX";
    if (mkdtemp(name.data()) == nullptr)
    {
        ADD_FAILURE() << "cannot create a temporary folder from " << name;
        return;
    }
    m_path = name;
}

TempFolder::~TempFolder()
{
    if (!m_path.empty())
    {
        // The error_code overload reports a failed removal without throwing from the destructor.
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
}

} // namespace sf::test
