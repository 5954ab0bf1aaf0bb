/*
 * Trims the glibc heap, asking for no spare bytes at its top.
 */
#include "engine/core/freed_memory.h"

#include <malloc.h>

namespace sf::core
{

void ReturnFreedMemory()
{
    malloc_trim(0);
}

} // namespace sf::core
