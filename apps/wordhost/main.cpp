// wordhost: the word processor without a screen (see `wordhost --help`).
extern "C" int VormWordHostMain(int argc, char** argv);

int main(int argc, char** argv) { return VormWordHostMain(argc, argv); }
