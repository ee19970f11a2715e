-- The game script of a new game: the player walks on a grass floor and a
-- line of help text is drawn over the world. Change anything here; the
-- engine reads this file (world.lua) and the world (world.dat) from the
-- folder it is started in.
--
-- The engine calls these functions of this file:
--   lua_onInitGame()     once, after the world is loaded
--   lua_loop()           once per frame; it draws the frame
--   lua_onUninitGame()   once, when the game ends
--   lua_getNbObjects()   the number of script object types (see below)
-- Script objects of type N, placed in the world with 'x' in the editor,
-- also need lua_load_N, lua_manage_N, lua_draw_N and lua_unload_N.
--
-- No standard library is opened: there is no math, string or table
-- library, and print and assert are the engine's own. Arithmetic, '%',
-- '..', tables and closures are the language's and work as usual.
-- Every engine function is described in the engine's docs/scripting.md.

-- Fog colour, also the colour of the cleared background: far cubes fade
-- into it.
local FOG = { 176, 204, 232 }

-- Where the player starts: above the middle of the floor (whose top is at
-- y = 0), so it drops onto it in the first frames.
local START = { 0, 20, 0 }

function lua_onInitGame()
  setFogColor(FOG[1], FOG[2], FOG[3])
  setWaterEnable(1)
  -- Walking: the keys e/d (or the up/down arrows) walk, s/f step sideways,
  -- the left/right arrows turn, space jumps, the mouse looks around.
  setPlayerMovementWalk()
  setPlayerPosition(START[1], START[2], START[3])
  -- The camera looks 15 degrees down from 40 units behind the player,
  -- towards +z: where the editor's up arrow (and the guide's house) goes.
  setCameraAngleAndDistance(-15, 180, 40)
end

function lua_onUninitGame()
  -- Every sprite and every textured model loaded by this script must be
  -- given back by the end (unload2DSprite, unload3DModel). The figure's
  -- model goes in lua_unload_0, which the engine calls after this.
end

function lua_getNbObjects()
  -- The number of script object types: types 0 to N - 1 each need the
  -- four functions below, and the editor offers them for placing.
  return 1
end

-- Script object type 0: a figure that turns on the spot, drawn with the
-- player's first frame. Place one in the editor: move the cursor and
-- press 'x'. The world of a new game has none yet.
local figureModel = nil

function lua_load_0()
  -- Runs before the first figure near the camera is managed or drawn.
  if figureModel == nil then
    figureModel = load3DModel("obj_player/player_frame1.obj")
  end
end

function lua_manage_0()
  -- Runs every frame for every figure near the camera; the figure is the
  -- current object here (getCurrentObjectPosition, getDistanceToPlayer).
end

function lua_draw_0()
  -- Drawing starts at the object's position: turn, then draw.
  rotatePosition(0, getTime() % 7200 / 20, 0)
  draw3DModel(figureModel)
end

function lua_unload_0()
  -- No figure is near any more, or the game ends: give the model back
  -- (its material has a texture, which must be released by the end).
  if figureModel ~= nil then
    unload3DModel(figureModel)
    figureModel = nil
  end
end

-- White text with a dark shadow one pixel down and right, readable on sky
-- and on grass alike.
local function drawShadowedText(text, x, y)
  setColor(0, 0, 0, 170)
  drawText(text, x + 1, y + 1)
  setColor(255, 255, 255, 255)
  drawText(text, x, y)
end

function lua_loop()
  -- A frame: clear to the fog colour, draw the 3D world (sky box, cubes,
  -- player, script objects, water), then switch to 2D with draw2DWorld
  -- (which also draws the editor's menus in editor mode) and draw text.
  clearBackground()
  draw3DWorld()
  draw2DWorld()
  local width, height = getWindowSize()
  if isEditorMode() == 1 then
    -- Right, under the Menu button: the editor's own overlay uses the top
    -- left (cube type and pictures, the cube type dialog), the top line at
    -- the right (the cursor's cell, Menu), the bottom lines (object type,
    -- the notice line, the dialog's prompt) and the bottom right corner
    -- (the axis cross).
    drawShadowedText("Editor   a: play", width - 230, 76)
  else
    drawShadowedText("e d s f: walk   space: jump   a: editor", 12, height - 34)
  end
end
