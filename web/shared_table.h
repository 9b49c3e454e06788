// The day's shared table: while a game of it is viewed on the board, the player's game is
// set aside, and no click or command reaches either game.
#pragma once

bool Viewing();
