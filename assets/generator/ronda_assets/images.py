"""Which drawing makes each catalogue image: path -> function(scale) -> picture."""
from functools import partial

from . import avatars, cards, menu, table, ui, wheel
from . import palette as P


def _entry(kind, pressed=False, old=False):
    return lambda s: menu.entry(s, kind, pressed, old)


def _glyph_button(glyph, base, size=40):
    return lambda s: ui.tool_button(s, glyph, base=base, size=size)


def _wide(w, h, base, glyph=None, pressed=False):
    return lambda s: ui.wide_button(s, w, h, base, glyph, pressed)


def _play(c, cx, cy, s):
    ui.glyph_arrow(c, cx, cy, s, P.WHITE, +1)


def _back(c, cx, cy, s):
    ui.glyph_arrow(c, cx, cy, s, P.WHITE, -1)


def _book(c, cx, cy, s):
    ui.glyph_book(c, cx, cy, s)


def _sign_in(c, cx, cy, s):
    ui.glyph_sign_in(c, cx, cy, s, P.WHITE)


def _fb_icon(s):
    return ui.centred_icon(s, 30, lambda c, cx, cy, size: ui.fb_mark(c, cx, cy, size * 0.95))


IMAGES = {
    "cmn/loading.png": menu.loading,
    "cmn/menuback.png": menu.background,
    "img/settings.png": ui.gear,
    "img/verso_2.png": cards.card_back,
    "img/versomore_2.png": lambda s: cards.pile(s, 4),
    "img/versolast_2.png": lambda s: cards.pile(s, 2),
    "img/fbpage.png": _glyph_button(_sign_in, P.TEAL),
    "img/fb.png": _fb_icon,
    "img/siniyaatay.png": table.tea_tray,
    "img/carpet/bg_tapis_1.png": table.carpet_full,
    "img/carpet/bg_tapis_t_1.png": lambda s: table.carpet_preview(s, 1),
    "img/carpet/bg_tapis_t_2.png": lambda s: table.carpet_preview(s, 2),
    "img/carpet/bg_tapis_t_3.png": lambda s: table.carpet_preview(s, 3),
    "img/musicon.png": lambda s: ui.music_button(s, True),
    "img/musicoff.png": lambda s: ui.music_button(s, False),
    "img/soundon.png": lambda s: ui.sound_button(s, True),
    "img/soundoff.png": lambda s: ui.sound_button(s, False),
    "img/cafardon.png": lambda s: ui.roach_button(s, True),
    "img/cafardoff.png": lambda s: ui.roach_button(s, False),
    "img/settingsback.png": ui.settings_back,
    "img/privacy.png": ui.privacy,
    "img/privacyp.png": lambda s: ui.privacy(s, pressed=True),
    "img/gdpr.png": ui.consent,
    "img/rules.png": _glyph_button(_book, P.MAJORELLE),
    "img/watch-ad.png": ui.watch_ad,
    "img/watch-ad-gs.png": lambda s: ui.greyed(ui.watch_ad(s)),
    "img/spin-ico.png": wheel.icon,
    "img/spin.png": lambda s: wheel.wheel(s, wheel.read_prizes()),
    "img/spin-pin.png": wheel.pin,
    "img/popupclose.png": ui.close_cross,
    "img/Popup-Lite.png": lambda s: ui.panel(s, 300, 196, "popup"),
    "img/wood-2.png": lambda s: ui.panel(s, 300, 200, "wood"),
    "img/sabboura.png": ui.board,
    "img/button-dialog.png": _wide(84, 28, P.EMERALD),
    "img/buttonemp.png": _wide(110, 34, P.TERRACOTTA),
    "img/buttonempp.png": _wide(110, 34, P.TERRACOTTA, pressed=True),
    "img/continuebutton.png": _wide(110, 34, P.EMERALD, _play),
    "img/playgame_cmp.png": _wide(84, 32, P.EMERALD, _play),
    "img/playgame_cmpp.png": _wide(84, 32, P.EMERALD, _play, pressed=True),
    "img/back_cmp.png": _wide(84, 32, P.RED, _back),
    "img/back_cmpp.png": _wide(84, 32, P.RED, _back, pressed=True),
    "img/back_button.png": _wide(60, 30, P.RED, _back),
    "img/backbutton.png": _glyph_button(_back, P.RED_DARK, size=36),
    "img/mn/medal.png": menu.medal,
    "img/mn/cup.png": menu.cup,
    "img/av/avatar-anonym.png": avatars.anonymous,
    "img/av/avatar-bg.png": avatars.disc,
    "cmn/activecircle.png": ui.active_circle,
    "cmn/carpet/bg_tapis_2.png": lambda s: table.carpet_tile(2),
    "cmn/carpet/bg_tapis_3.png": lambda s: table.carpet_tile(3),
    "cmn/carpet/bgPlay.png": table.menu_felt,
    "cmn/win1.png": ui.spark,
    "cmn/coins.png": lambda s: ui.coins_icon(s, stack=False),
    "cmn/coins-1.png": lambda s: ui.coins_icon(s, stack=True),
}
for _n in range(6):
    IMAGES[f"img/av/avatar-{_n + 1}.png"] = partial(avatars.character, n=_n)
for _kind in ("singlepl", "twopl", "pl3", "compete", "online"):
    IMAGES[f"img/mn/{_kind}.png"] = _entry(_kind)
    IMAGES[f"img/mn/{_kind}p.png"] = _entry(_kind, pressed=True)
for _kind in ("singlepl", "twopl", "pl3", "compete"):
    IMAGES[f"img/mn/old/{_kind}.png"] = _entry(_kind, old=True)
    IMAGES[f"img/mn/old/{_kind}p.png"] = _entry(_kind, pressed=True, old=True)
IMAGES["img/mn/old/twoplp1.png"] = IMAGES["img/mn/old/twoplp.png"]
for _suit in cards.SUITS:
    IMAGES[f"baraja/{_suit}.png"] = partial(cards.suit_sheet, suit=_suit)

# The sprite sheet's two files are written together (see sprites.sheet).
SPRITE_SHEET = ("img/k2/kelbo2.png", "img/k2/kelbo2.plist")
