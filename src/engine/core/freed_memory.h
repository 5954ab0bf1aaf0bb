#pragma once
// Hands the pages of freed heap memory back to the system. The allocator keeps freed blocks for reuse, so after a
// burst of large short-lived allocations (a scene's meshes before they go to the GPU, the driver's shader builds
// after them) most of those pages would stay resident, scattered between live blocks. Any thread; it walks the
// allocator's free lists, so call it after such a burst, not every frame.

namespace sf::core
{

/// Returns the whole free pages of every heap arena to the system.
void ReturnFreedMemory();

} // namespace sf::core
