#pragma once
// TempFolder: a fresh folder under $TMPDIR (or /tmp) for one test, removed with its contents afterwards.

#include <filesystem>

namespace sf::test
{

/// Creates a unique empty folder; removes it and everything in it on destruction.
class TempFolder
{
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The folder (absolute).
    const std::filesystem::path& Path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

} // namespace sf::test
