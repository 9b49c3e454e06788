// The help and about boxes' texts, in code page 1252: the Windows boxes show them, and the
// page's are written from them at build time.
#include "dialogs/help_about_texts.h"

// A const array at namespace scope is private to its source file in C++ unless first declared
// extern, so the header included above is what lets other files link to these four.
const char HelpCaption[] = "Aide Gribouk";
// A hex escape takes in every hex digit after it: "\xE9" followed directly by "e" or "c" would
// read as one oversized number, so the literal is closed and reopened there. Joined literals gain
// no space or line break; each must be written out.
const char HelpText[] =
    ">Aide de Gribouk:\n"
    "\tLe but de ce jeu est de detruire de boules en faisant un maximun de points. \n"
    "Pour detruire des boules il faut faire des blocs de boules cote a cote de m\xEA" "me couleur. \n"
    "Cliquez sur une boule pour que le bloc se mette en surbrillance, le score que la destruction \n"
    "du bloc ajoutera au score total s'affichera dans 'SELECTION'.\n"
    "il vous sufit alors de cliquer sur une boule en surbrillance pour que le bloc\n"
    "se desintegre et que votre score augmente. Pour annuler la selection cliquez sur une boule "
    "non selection\xE9" "e. \n"
    "Vous pouvez annuler votre derniere action en cliquant sur 'Annuler la derniere action'. \n"
    "______________________________________________________________________________________\n"
    "\n"
    "Il y a deux modes de jeu:\n"
    "-Normal\t\tles boules tombe seulement a la verticale\n"
    "-D\xE9" "calage fou\tLes boules tombent \xE0 la verticale et se decalent vers la droite, "
    "si le coin inferieur gauche \n"
    "\t\test libre la ligne situ\xE9" "e au dessous du plateau s'ajoutera au plateau actuel.\n"
    "\n"
    "Pour changer de mode allez dans le meunu 'jeu' et selectionez 'Options'.\n"
    "Le changement de mode nessecite de lancer une nouvelle partie.";

const char AboutCaption[] = "A propos de Gribouk";
// Here "q" is no hex digit, so the escape would end there even without the split.
const char AboutText[] =
    ">Gribouk v1.0\n"
    "_____________________________   \n"
    "\n"
    "Un jeu de l'\xE9" "quipe Gribouk\n"
    "\n"
    "Contactez moi si vous constatez \n"
    "un bug ou pour des propositions\n"
    "_____________________________\n"
    "\n"
    "gribouk@example.org";
