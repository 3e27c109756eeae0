// Keeps the resource library a real archive; the resources themselves register as object files.
namespace glint::resources {
void linked() {}
} // namespace glint::resources
