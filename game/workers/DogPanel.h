#pragma once

#include "game/ui/UIPanel.h"

namespace meadow {

class Button;

// The companion offer panel (type Dog). The scene wires its buttons' click lists to BuyDog and
// Close. Taking the dog costs nothing.
class DogPanel : public UIPanel {
public:
    // Gives the dog, then returns to the in-game panel.
    void BuyDog();
    // Returns to the in-game panel without the dog.
    void Close();

    Button* buyDogButton() const { return _buyDogButton; }
    Button* closeDogButton() const { return _closeDogButton; }

    void Fields(FieldVisitor& f) override;
    void Methods(MethodVisitor& m) override;

private:
    Button* _buyDogButton = nullptr;
    Button* _closeDogButton = nullptr;
};

} // namespace meadow
