// Linked by the test core_shared_links_alone with every object of
// `core_shared` and without `core`: a joiner's side, which runs no Core,
// needs none of the host's code. The link is the test; running it only shows
// that the shared part's start-up needs nothing of the host's either.
int main() {
  return 0;
}
