// The app's sources are not a library yet; the bot is compiled into this test program directly.
#include "app/Bot.cpp"
