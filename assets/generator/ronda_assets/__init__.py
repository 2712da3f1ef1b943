"""Generator of the Ronda game's assets: images, sprite sheet, sounds, tunes and fonts."""
